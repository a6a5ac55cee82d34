#pragma once

#include <QStringList>
#include <functional>
#include <memory>
#include <string>

#include "app/InstanceGuard.h"
#include "app/ProfileLocation.h"
#include "gui/app/HandOverReceiver.h"

namespace zel {

// The application object: finds, reads and repairs the configuration,
// keeps a second copy from running when only one may, and hands over to the main window.
// When only one copy may run, the running copy listens beside its lock for later starts,
// which hand it their file instead of ending with the message.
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
  // copy must end (another copy runs, or the main window could not start); HandedOver()
  // then tells whether the running copy took this copy's file.
  bool InitInstance(const QStringList& commandLine);
  bool HandedOver() const { return handedOver_; }

  // Releases the single-instance lock; gives back the exit code.
  int ExitInstance(int exitCode);

  bool HoldsInstanceLock() const { return instanceMutex_.Held(); }
  bool ListensForHandOvers() const { return receiver_ != nullptr; }

  // What a hand-over does in the running copy: raises the main window and opens the file
  // through its Open path (with the unsaved-changes prompt); an empty path only raises it.
  static void OpenHandedOverFile(const QString& path);

 private:
  std::string SocketPath() const;
  // The command line's file as an absolute path of the file system's bytes; empty for none.
  static std::string HandedOverPath(const QStringList& commandLine);
  void ListenForHandOvers();

  Environment environment_;
  InstanceGuard instanceMutex_;
  std::unique_ptr<HandOverReceiver> receiver_;
  int instanceSetting_ = 1;
  bool handedOver_ = false;
};

}  // namespace zel
