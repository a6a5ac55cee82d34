#include <QApplication>

#include "ui/CTAMApp.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("ZEL"));
  zel::CTAMApp app;
  int exitCode = app.InitInstance(application.arguments().mid(1)) ? application.exec() : 1;
  return app.ExitInstance(exitCode);
}
