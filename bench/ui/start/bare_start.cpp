// The yardstick of the start benchmark: a bare QMainWindow program, shown and painted once.
#include <QApplication>
#include <QMainWindow>

#include "bench/ui/start/FirstPaint.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  FirstPaint watcher([] {});
  QMainWindow window;
  window.show();
  return application.exec();
}
