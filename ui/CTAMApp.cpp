#include "ui/CTAMApp.h"

#include <QMessageBox>
#include <QString>

#include "app/Startup.h"
#include "ui/CMainFrame.h"

namespace zel {

namespace {
// The name every copy of the program locks.
constexpr const char* kInstanceName = "ZEL";
}  // namespace

CTAMApp::CTAMApp() : CTAMApp(Environment{ExecutablePath(), InstanceGuard::kDefaultFolder, {}}) {}

CTAMApp::CTAMApp(Environment environment)
    : environment_(std::move(environment)), instanceMutex_(kInstanceName, environment_.lockFolder) {
  if (!environment_.startMainWindow) environment_.startMainWindow = StartMainWindow;
}

bool CTAMApp::InitInstance(const QStringList& commandLine) {
  instanceSetting_ = LoadConfiguration(environment_.executablePath);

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
