#include "gui/app/ProgramMain.h"

#include <QApplication>
#include <cstdio>
#include <string>
#include <vector>

#include "gui/app/CTAMApp.h"
#include "gui/app/CommandLineInfo.h"
#include "gui/app/JapaneseQtTexts.h"

namespace zel {

int ProgramMain(int argc, char** argv, const std::function<std::unique_ptr<QObject>()>& companion) {
  if (auto text = InformationRequest(std::vector<std::string>(argv + 1, argv + argc))) {
    std::fputs(text->c_str(), stdout);
    return 0;
  }
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("ZEL"));
  // The window's class and the desktop entry that starts it (StartupWMClass=ZEL, zel.desktop).
  QGuiApplication::setDesktopFileName(QStringLiteral("zel"));
  InstallJapaneseQtTexts(application);
  const std::unique_ptr<QObject> alongside = companion ? companion() : nullptr;
  CTAMApp app;
  const int exitCode = app.InitInstance(application.arguments().mid(1)) ? application.exec() : 1;
  return app.ExitInstance(exitCode);
}

}  // namespace zel
