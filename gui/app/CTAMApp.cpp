#include "gui/app/CTAMApp.h"

#include <unistd.h>

#include <QMessageBox>
#include <QString>
#include <cstdlib>

#include "app/Startup.h"
#include "gui/frame/CMainFrame.h"

namespace zel {

namespace {
// The name every copy of the program locks.
constexpr const char* kInstanceName = "ZEL";

CTAMApp::Environment ProcessEnvironment() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const InstanceLockLocation lock =
      UserInstanceLock(kInstanceName, runtime ? runtime : "", getuid());
  return {ExecutablePath(), lock.folder, {}, ConfigEnvironment::FromProcess(), lock.name};
}

}  // namespace

CTAMApp::CTAMApp() : CTAMApp(ProcessEnvironment()) {}

CTAMApp::CTAMApp(Environment environment)
    : environment_(std::move(environment)),
      instanceMutex_(environment_.lockName, environment_.lockFolder) {
  if (!environment_.startMainWindow) environment_.startMainWindow = StartMainWindow;
}

bool CTAMApp::InitInstance(const QStringList& commandLine) {
  instanceSetting_ = LoadConfiguration(environment_.executablePath, environment_.config);

  // A lock that cannot be opened at all does not stop the program: the guard only exists
  // to keep a second copy from competing for the one instrument.
  if (instanceSetting_ == 1 && instanceMutex_.Acquire() == InstanceGuard::Result::kBusy) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("ZEL"),
                    QStringLiteral("既に起動しています。"), QMessageBox::Ok);
    box.exec();
    return false;
  }
  return environment_.startMainWindow(instanceSetting_, commandLine);
}

int CTAMApp::ExitInstance(int exitCode) {
  instanceMutex_.Release();
  return exitCode;
}

}  // namespace zel
