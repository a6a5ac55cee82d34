/*
 * Builds the view's right-click menus and shows the one that matches the clicked area. The
 * waveform menu is taken from the menu bar by its text. The cursor, time-mark and zoom menus are
 * made from the frame's own command actions, so they share those actions' checked and enabled
 * states, and each menu refreshes them through UpdateCommands just before it opens.
 */
#include "ui/ViewContextMenus.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "ui/CMainFrame.h"
#include "ui/CTAMView.h"

namespace zel {

ViewContextMenus::ViewContextMenus(CMainFrame& frame) : QObject(&frame), frame_(frame) {
  for (QAction* action : frame.menuBar()->actions())
    if (action->text() == QStringLiteral("波形(&W)")) waveformMenu_ = action->menu();
  cursorMenu_ = NewMenu(QStringLiteral("Cursor"), {32792, 32791, 32823, 32790, 32803, 32802, 0});
  cursorMenu_->addAction(frame.Commands().Action(32827));
  timeMarkMenu_ = NewMenu(QStringLiteral("TimeMark"), {32809, 32821, 32826, 32808, 0, 32795});
  // These two read without their menu-bar access keys here.
  zoomMenu_ = NewMenu(QStringLiteral("Zoom"), {});
  zoomMenu_->addAction(frame.Commands().AddAlias(32839, QStringLiteral("現在の拡大を標準に設定")));
  zoomMenu_->addAction(frame.Commands().AddAlias(32840, QStringLiteral("既定標準拡大に戻す")));
  connect(&frame.View(), &CTAMView::contextMenuRequested, this, &ViewContextMenus::Popup);
}

QMenu* ViewContextMenus::NewMenu(const QString& name, std::initializer_list<int> ids) {
  auto* menu = new QMenu(&frame_);
  menu->setObjectName(name);
  for (int id : ids) {
    // An id of 0 stands for a separator.
    if (id == 0)
      menu->addSeparator();
    else
      menu->addAction(frame_.Commands().Action(id));
  }
  connect(menu, &QMenu::aboutToShow, &frame_, &CMainFrame::UpdateCommands);
  return menu;
}

// The areas are tested in this order and the first hit wins; a point in none of them gives no
// menu.
QMenu* ViewContextMenus::MenuAt(const QPoint& globalPos) const {
  const CTAMView& view = frame_.View();
  if (view.HitPlotArea(globalPos)) return waveformMenu_;
  if (view.HitCursorMarker(globalPos)) return cursorMenu_;
  if (view.HitTimeMarkMarker(globalPos)) return timeMarkMenu_;
  if (view.HitTimeBands(globalPos)) return zoomMenu_;
  return nullptr;
}

void ViewContextMenus::Popup(const QPoint& globalPos) {
  if (QMenu* menu = MenuAt(globalPos)) menu->popup(globalPos);
}

}  // namespace zel
