// The program zel started as its own main starts it, ended after its first paint. With
// --open-dialogs every command of the waveform, view, output and help menus is run once
// after that paint, each modal dialog closed as soon as it shows, for the peak memory.
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <memory>
#include <string>

#include "bench/ui/start/FirstPaint.h"
#include "gui/app/ProgramMain.h"

namespace {

// Every command of a menu and its submenus, in menu order.
void RunEveryCommand(QMenu* menu) {
  for (QAction* action : menu->actions()) {
    if (action->menu() != nullptr) {
      RunEveryCommand(action->menu());
    } else if (!action->isSeparator() && action->isEnabled()) {
      action->trigger();
    }
  }
}

void OpenEveryDialog() {
  QMainWindow* frame = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* m = qobject_cast<QMainWindow*>(w)) frame = m;
  if (frame == nullptr) return;
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [] {
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->reject();
  });
  closer.start(10);
  // 波形, 表示 (with the spectrum window), 出力 and ヘルプ; not the file and edit menus,
  // whose commands would replace or end the waveform.
  const QList<QAction*> menus = frame->menuBar()->actions();
  for (int i : {2, 3, 4, 5})
    if (i < menus.size() && menus[i]->menu() != nullptr) RunEveryCommand(menus[i]->menu());
}

}  // namespace

int main(int argc, char** argv) {
  bool openDialogs = false;
  if (argc > 1 && std::string(argv[1]) == "--open-dialogs") {
    openDialogs = true;
    argv[1] = argv[0];
    ++argv;
    --argc;
  }
  return zel::ProgramMain(argc, argv, [openDialogs] {
    return std::make_unique<FirstPaint>([openDialogs] {
      if (openDialogs) OpenEveryDialog();
    });
  });
}
