#include "gui/app/CTAMApp.h"

#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QString>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "app/HandOverClient.h"
#include "app/HandOverServer.h"
#include "app/Startup.h"
#include "gui/app/HandOverReceiver.h"
#include "gui/frame/CMainFrame.h"
#include "gui/frame/FilePathBytes.h"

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
  if (instanceSetting_ != 1) return environment_.startMainWindow(instanceSetting_, commandLine);

  // A lock that cannot be opened at all does not stop the program: the guard only exists
  // to keep a second copy from competing for the one instrument.
  switch (instanceMutex_.Acquire()) {
    case InstanceGuard::Result::kBusy:
      if (HandOverToRunningCopy(SocketPath(), HandedOverPath(commandLine)) ==
          HandOverResult::kHandedOver) {
        handedOver_ = true;
      } else {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("ZEL"),
                        QStringLiteral("既に起動しています。"), QMessageBox::Ok);
        box.exec();
      }
      return false;
    case InstanceGuard::Result::kAcquired:
      ListenForHandOvers();
      break;
    case InstanceGuard::Result::kUnavailable:
      break;
  }
  return environment_.startMainWindow(instanceSetting_, commandLine);
}

int CTAMApp::ExitInstance(int exitCode) {
  // The socket goes while the lock is still held, so no starting copy finds it dead.
  receiver_.reset();
  instanceMutex_.Release();
  return exitCode;
}

std::string CTAMApp::SocketPath() const {
  return HandOverSocketPath(environment_.lockName, environment_.lockFolder);
}

std::string CTAMApp::HandedOverPath(const QStringList& commandLine) {
  if (commandLine.isEmpty()) return {};
  return FileSystemPath(QDir::current().absoluteFilePath(commandLine.first())).string();
}

void CTAMApp::ListenForHandOvers() {
  auto server = std::make_unique<HandOverServer>(environment_.lockName, environment_.lockFolder);
  if (const std::string problem = server->Listen(); !problem.empty()) {
    std::fprintf(stderr, "ZEL: hand-over socket %s: %s; a second start will not hand over\n",
                 server->SocketPath().c_str(), problem.c_str());
    return;
  }
  receiver_ = std::make_unique<HandOverReceiver>(std::move(server), [](const std::string& path) {
    OpenHandedOverFile(QFile::decodeName(QByteArray::fromStdString(path)));
  });
}

void CTAMApp::OpenHandedOverFile(const QString& path) {
  CMainFrame* frame = nullptr;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* candidate = qobject_cast<CMainFrame*>(widget)) frame = candidate;
  }
  if (!frame) return;
  if (frame->isMinimized()) frame->showMaximized();
  frame->raise();
  frame->activateWindow();
  if (path.isEmpty()) return;
  // A dialog of this copy is open: the file waits until the user has closed it, as a file
  // dropped then would.
  if (QApplication::activeModalWidget()) {
    QTimer::singleShot(200, frame, [path] { OpenHandedOverFile(path); });
    return;
  }
  // Opened as a dropped file is: the unsaved-changes prompt first.
  frame->OpenDroppedFiles({path});
}

}  // namespace zel
