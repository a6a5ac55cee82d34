#pragma once

#include <QStringList>
#include <functional>
#include <string>

#include "app/InstanceGuard.h"

namespace zel {

// The application object: reads and repairs the configuration beside the executable,
// keeps a second copy from running when only one may, and hands over to the main window.
// The Qt application object itself is created by main; this class holds the start-up and
// shut-down work so that tests can run it against a temporary folder.
class CTAMApp {
 public:
  using MainWindowStart = std::function<bool(int instanceSetting, const QStringList& commandLine)>;

  struct Environment {
    std::string executablePath;  // the configuration file sits beside it
    std::string lockFolder = InstanceGuard::kDefaultFolder;
    MainWindowStart startMainWindow;
  };

  // The running program: its own executable, the machine-wide lock, StartMainWindow.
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
