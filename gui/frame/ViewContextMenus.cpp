/*
 * Builds the view's four context menus once, then picks and opens one for each right-click the
 * view reports. The cursor, time-mark and zoom menus are new menus filled with actions from the
 * frame's command table. The waveform menu is borrowed from the menu bar. MenuAt runs the view's
 * hit tests in a fixed order, and the first one that hits decides.
 */
#include "gui/frame/ViewContextMenus.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "gui/frame/CMainFrame.h"
#include "gui/frame/CommandIds.h"
#include "gui/view/CTAMView.h"

namespace zel {

ViewContextMenus::ViewContextMenus(CMainFrame& frame) : QObject(&frame), frame_(frame) {
  // Matched by exact text. If no entry matches, waveformMenu_ stays null and the plot area opens
  // no menu, because Popup skips a null menu.
  for (QAction* action : frame.menuBar()->actions())
    if (action->text() == QStringLiteral("波形(&W)")) waveformMenu_ = action->menu();
  // A 0 in the list stands for a separator, as NewMenu reads it.
  cursorMenu_ = NewMenu(QStringLiteral("Cursor"),
                        {command_ids::kCursorToTimeMark, command_ids::kCursorToStart,
                         command_ids::kCursorToLatestEdit, command_ids::kCursorStepBack,
                         command_ids::kCursorStepForward, command_ids::kCursorToPosition, 0});
  cursorMenu_->addAction(frame.Commands().Action(command_ids::kTimeMarkPlace));
  timeMarkMenu_ = NewMenu(QStringLiteral("TimeMark"),
                          {command_ids::kTimeMarkToCursor, command_ids::kTimeMarkToStart,
                           command_ids::kTimeMarkToLatestEdit, command_ids::kTimeMarkMoveTo, 0,
                           command_ids::kTimeMarkDelete});
  // These two read without their menu-bar access keys here.
  zoomMenu_ = NewMenu(QStringLiteral("Zoom"), {});
  zoomMenu_->addAction(frame.Commands().AddAlias(command_ids::kZoomSetStandard,
                                                 QStringLiteral("現在の拡大を標準に設定")));
  zoomMenu_->addAction(frame.Commands().AddAlias(command_ids::kZoomResetStandard,
                                                 QStringLiteral("既定標準拡大に戻す")));
  connect(&frame.View(), &CTAMView::contextMenuRequested, this, &ViewContextMenus::Popup);
}

QMenu* ViewContextMenus::NewMenu(const QString& name, std::initializer_list<int> ids) {
  // Parented to the frame, so the menus live and die with it.
  auto* menu = new QMenu(&frame_);
  menu->setObjectName(name);
  for (int id : ids) {
    if (id == 0)
      menu->addSeparator();
    else
      menu->addAction(frame_.Commands().Action(id));
  }
  // Refreshes the commands' enabled states just before the menu appears.
  connect(menu, &QMenu::aboutToShow, &frame_, &CMainFrame::UpdateCommands);
  return menu;
}

QMenu* ViewContextMenus::MenuAt(const QPoint& globalPos) const {
  const CTAMView& view = frame_.View();
  // The order matters: a point that several tests accept gets the first menu in this sequence.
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
