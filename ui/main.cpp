/*
 * Prints an information request's text and exits with 0 before any Qt object exists. Otherwise it
 * starts Qt, runs the window's event loop only when CTAMApp's start-up succeeds, and lets
 * ExitInstance release the instance lock either way.
 */
#include <QApplication>
#include <cstdio>

#include "ui/CTAMApp.h"
#include "ui/CommandLineInfo.h"
#include "ui/JapaneseQtTexts.h"

int main(int argc, char** argv) {
  if (auto text = zel::InformationRequest(std::vector<std::string>(argv + 1, argv + argc))) {
    std::fputs(text->c_str(), stdout);
    return 0;
  }
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("ZEL"));
  // The window's class and the desktop entry that starts it (StartupWMClass=ZEL, zel.desktop).
  QGuiApplication::setDesktopFileName(QStringLiteral("zel"));
  zel::InstallJapaneseQtTexts(application);
  zel::CTAMApp app;
  int exitCode = app.InitInstance(application.arguments().mid(1)) ? application.exec() : 1;
  return app.ExitInstance(exitCode);
}
