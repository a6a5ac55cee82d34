// The yardstick of the start benchmark: a bare QMainWindow program, shown and painted once.
// With --maximized-text it is shown maximised with one line of Japanese, as zel is: the
// share of the start that any window of that size showing Japanese text pays (the font
// list, the Japanese faces, filling the larger window).
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <cstring>

#include "bench/ui/start/FirstPaint.h"

int main(int argc, char** argv) {
  const bool likeZel = argc > 1 && std::strcmp(argv[1], "--maximized-text") == 0;
  QApplication application(argc, argv);
  FirstPaint watcher([] {});
  QMainWindow window;
  if (likeZel) {
    window.setCentralWidget(new QLabel(QStringLiteral("波形がありません")));
    window.showMaximized();
  } else {
    window.show();
  }
  return application.exec();
}
