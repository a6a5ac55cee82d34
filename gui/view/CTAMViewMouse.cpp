// The waveform view's mouse: dragging the cursor with automatic scrolling, double clicks,
// the mouse-cursor interval and the context-menu hit tests.
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <cstdlib>

#include "gui/frame/CommandIds.h"
#include "gui/view/CTAMView.h"
#include "model/CTAMDoc.h"
#include "view/ViewTexts.h"

namespace zel {

// Handles the view's mouse input. ImagePoint adds the scroll bar offsets to turn viewport points
// into image points, and the hit tests check global points against the layout's bands and marker
// rectangles. A left press on the cursor marker, or within 2 pixels of the cursor column, starts a
// drag. While dragging, mouse moves only store `dragPoint_`, and DragTick moves the cursor to it
// or scrolls the window when it falls outside. A release, or a move without the left button, stops
// the drag. Double clicks move the cursor, toggle the zoom, or place or remove the time mark,
// depending on where they land.
QPoint CTAMView::ImagePoint(const QPoint& viewportPos) const {
  return viewportPos + QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

QPoint CTAMView::ImagePointOfGlobal(const QPoint& globalPos) const {
  return ImagePoint(viewport()->mapFromGlobal(globalPos));
}

bool CTAMView::HitPlotArea(const QPoint& globalPos) const {
  const QPoint p = ImagePointOfGlobal(globalPos);
  return layout_.plotArea.Contains(p.x(), p.y());
}

bool CTAMView::HitCursorMarker(const QPoint& globalPos) const {
  const QPoint p = ImagePointOfGlobal(globalPos);
  return CursorMarkerRect(state_.cursorColumn).Contains(p.x(), p.y());
}

bool CTAMView::HitTimeMarkMarker(const QPoint& globalPos) const {
  const QPoint p = ImagePointOfGlobal(globalPos);
  return TimeMarkSet() && IsVisible(state_.timeMarkPos) &&
         TimeMarkMarkerRect(state_.timeMarkColumn).Contains(p.x(), p.y());
}

bool CTAMView::HitTimeBands(const QPoint& globalPos) const {
  const QPoint p = ImagePointOfGlobal(globalPos);
  return layout_.timeLabelBand.Contains(p.x(), p.y()) || layout_.tickBand.Contains(p.x(), p.y());
}

void CTAMView::WriteMouseInterval(int x) {
  const int64_t mouse = Window().PositionOfColumn(x);
  WriteField(
      info_bar_ids::kMouseInterval,
      IntervalTimeText((mouse - state_.cursorPos) * doc_.SamplingTime(), samplingZeroDigits_));
}

void CTAMView::MoveCursorInWindow(uint32_t position) {
  state_.cursorPos = position;
  const int from = state_.cursorColumn;
  MoveCursorDrawing(from, Window().ColumnOfPosition(position));
  UpdateMarkerColumns(from, state_.cursorColumn);
}

void CTAMView::StopDrag() {
  dragTimer_.stop();
  dragging_ = false;
}

void CTAMView::DragTick() {
  if (!dragging_ || !doc_.HasWaveform()) return;
  const int x = dragPoint_.x();
  const ViewWindow window = Window();
  const uint32_t a = window.PositionOfColumn(x);
  if (window.IsVisible(a)) {
    if (a != state_.cursorPos) MoveCursorInWindow(a);
  } else {
    state_.windowStart = AutoScrollWindowStart(window, x);
    state_.cursorPos = Window().PositionOfColumn(x);
    Redraw();
  }
  if (layout_.Left() <= x && x <= layout_.Right()) WriteMouseInterval(x);
}

void CTAMView::mousePressEvent(QMouseEvent* event) {
  if (!doc_.HasWaveform() || event->button() != Qt::LeftButton) return;
  const QPoint p = ImagePoint(event->position().toPoint());
  const bool onMarker = CursorMarkerRect(state_.cursorColumn).Contains(p.x(), p.y());
  if (!onMarker && std::abs(p.x() - state_.cursorColumn) > 2) return;
  dragPoint_ = p;
  dragging_ = true;
  state_.stepping = 0;
  dragTimer_.start();
}

void CTAMView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) StopDrag();
}

void CTAMView::mouseMoveEvent(QMouseEvent* event) {
  if (!doc_.HasWaveform()) return;
  const QPoint p = ImagePoint(event->position().toPoint());
  if (event->buttons() & Qt::LeftButton) {
    dragPoint_ = p;
    return;
  }
  if (layout_.Left() <= p.x() && p.x() <= layout_.Right()) WriteMouseInterval(p.x());
  StopDrag();
}

void CTAMView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (!doc_.HasWaveform() || event->button() != Qt::LeftButton) return;
  const QPoint p = ImagePoint(event->position().toPoint());
  if (layout_.plotArea.Contains(p.x(), p.y())) {
    const uint32_t a = Window().PositionOfColumn(p.x());
    if (a != state_.cursorPos) {
      MoveCursorInWindow(a);
      WriteMouseInterval(p.x());
    }
    state_.stepping = 0;
  } else if (layout_.timeLabelBand.Contains(p.x(), p.y()) ||
             layout_.tickBand.Contains(p.x(), p.y())) {
    // Double clicks on the time scale toggle between the standard zoom and the whole.
    if (state_.zoomAvailable && state_.zoomLevel != state_.standardZoomLevel)
      ZoomStandard();
    else if (state_.zoomAvailable && state_.zoomLevel != 0)
      ZoomWhole();
  } else if (CursorMarkerRect(state_.cursorColumn).Contains(p.x(), p.y())) {
    if (!TimeMarkSet()) PlaceTimeMark(state_.cursorPos);
  } else if (TimeMarkMarkerRect(state_.timeMarkColumn).Contains(p.x(), p.y())) {
    if (TimeMarkSet() && IsVisible(state_.timeMarkPos)) RemoveTimeMark();
  }
}

void CTAMView::contextMenuEvent(QContextMenuEvent* event) {
  if (doc_.HasWaveform()) emit contextMenuRequested(event->globalPos());
}

}  // namespace zel
