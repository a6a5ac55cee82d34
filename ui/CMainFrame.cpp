/*
 * Builds the main window: a frame titled ZEL with six top-level menus, each with its mnemonic, and
 * a minimum size of 710 × 500.
 */
#include "ui/CMainFrame.h"

#include <QMenuBar>

namespace zel {

CMainFrame::CMainFrame(QWidget* parent) : QMainWindow(parent) {
  setWindowTitle(QStringLiteral("ZEL"));
  for (const char* title : {"ファイル(&F)", "編集(&E)", "波形(&W)", "表示(&V)", "出力(&O)", "ヘルプ(&H)"})
    menuBar()->addMenu(QString::fromUtf8(title));
  setMinimumSize(710, 500);
}

bool StartMainWindow(int instanceSetting, const QStringList& commandLine) {
  Q_UNUSED(instanceSetting);
  Q_UNUSED(commandLine);
  auto* frame = new CMainFrame;
  // The frame deletes itself when closed, so nothing else owns it after start-up.
  frame->setAttribute(Qt::WA_DeleteOnClose);
  frame->showMaximized();
  return true;
}

}  // namespace zel
