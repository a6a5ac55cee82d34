#pragma once

#include <QStringList>
#include <functional>
#include <string>

#include "app/InstanceGuard.h"
#include "app/ProfileLocation.h"

namespace zel {

// The application object: finds, reads and repairs the configuration,
// keeps a second copy from running when only one may, and hands over to the main window.
// The Qt application object itself is created by main; this class holds the start-up and
// shut-down work so that tests can run it against a temporary folder.
class CTAMApp {
 public:
  using MainWindowStart = std::function<bool(int instanceSetting, const QStringList& commandLine)>;

  struct Environment {
    std::string executablePath;  // a configuration file beside it makes the copy portable
    std::string lockFolder = InstanceGuard::kDefaultFolder;
    MainWindowStart startMainWindow;
    ConfigEnvironment config;  // where the user's configuration is otherwise
    std::string lockName = "ZEL";
  };

  // The running program: its own executable, the user's configuration folder and instance
  // lock, StartMainWindow.
  CTAMApp();
  explicit CTAMApp(Environment environment);

  // Configuration, single-instance guard and the main window's start-up. False when this
  // copy must end (another copy runs, or the main window could not start).
  bool InitInstance(const QStringList& commandLine);

  // Releases the single-instance lock; gives back the exit code.
  int ExitInstance(int exitCode);

  bool HoldsInstanceLock() const { return instanceMutex_.Held(); }

 private:
  Environment environment_;
  InstanceGuard instanceMutex_;
  int instanceSetting_ = 1;
};

}  // namespace zel
