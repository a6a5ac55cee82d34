#pragma once

#include <QObject>
#include <QPoint>

class QMenu;

namespace zel {

class CMainFrame;

// The view's context menus: the right button over the plot opens the main menu's waveform
// submenu, over the cursor marker the cursor popup, over a shown time mark's marker the
// time-mark popup and over the time scale the zoom popup; elsewhere no menu opens. Their
// items run through the frame's command table like menu commands.
class ViewContextMenus : public QObject {
  Q_OBJECT

 public:
  // Listens to the frame's view for context-menu requests.
  explicit ViewContextMenus(CMainFrame& frame);

  // The menu the view's hit tests pick for a screen point, or nullptr.
  QMenu* MenuAt(const QPoint& globalPos) const;
  // Opens that menu at the point (without waiting for it to close).
  void Popup(const QPoint& globalPos);

  QMenu* CursorMenu() const { return cursorMenu_; }
  QMenu* TimeMarkMenu() const { return timeMarkMenu_; }
  QMenu* ZoomMenu() const { return zoomMenu_; }
  QMenu* WaveformMenu() const { return waveformMenu_; }

 private:
  QMenu* NewMenu(const QString& name, std::initializer_list<int> ids);

  CMainFrame& frame_;
  QMenu* waveformMenu_ = nullptr;
  QMenu* cursorMenu_ = nullptr;
  QMenu* timeMarkMenu_ = nullptr;
  QMenu* zoomMenu_ = nullptr;
};

}  // namespace zel
