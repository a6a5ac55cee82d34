#include <QApplication>

#include "ui/CMainFrame.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (!zel::StartMainWindow(1, app.arguments().mid(1))) return 1;
  return app.exec();
}
