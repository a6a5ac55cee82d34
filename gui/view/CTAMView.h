#pragma once

#include <QAbstractScrollArea>
#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <memory>
#include <utility>

#include "model/ChangeNotifier.h"
#include "model/TimeQuantity.h"
#include "model/ViewState.h"
#include "view/ColumnPlot.h"
#include "view/ViewGeometry.h"
#include "view/ViewLayout.h"

class QContextMenuEvent;
class QKeyEvent;
class QWheelEvent;
class QMouseEvent;
class QPainter;

namespace zel {

class CTAMDoc;
class ViewRenderer;
struct ViewScene;

// The waveform view of the main window: draws the document's samples as voltage over
// time into an off-screen image (time and voltage scales, the output-range band, the
// trace, the cursor and the time mark) and copies that image to the screen. It owns the
// cursor, the time mark, the shown window, the zoom table and the edit history, and
// writes the information bar's value fields through infoTextChanged.
//
// It follows the document by itself: an edit or a redo goes into the position history with
// the cursor at its end, an undo of samples takes the last edit back out, and New, Open and
// every change of the timing reset the view; a new output range is drawn at once.
//
// The layout follows the client size: every resize lays the view out again for the new
// size (scroll bars appear only below the smallest layout). With a device pixel ratio
// above 1 the image is drawn at device resolution: the geometry scaled, the trace and the
// texts at full sharpness.
//
// The wheel scrolls a zoomed window and Ctrl+wheel zooms about the time under the mouse;
// the arrow keys, Home/End and PgUp/PgDn move the cursor as the information bar does.
//
// The cursor is dragged with the left button; a 10 ms timer follows the dragged point and
// scrolls the window while it is beyond the plot's edges. Drawing lives in CTAMView.cpp,
// the commands and the edit history in CTAMViewCommands.cpp, the mouse in
// CTAMViewMouse.cpp.
class CTAMView : public QAbstractScrollArea {
  Q_OBJECT

 public:
  explicit CTAMView(CTAMDoc& doc, QWidget* parent = nullptr);
  ~CTAMView() override;

  // Fixes the client size, the layout and the image; runs at the first show by itself.
  void InitialUpdate();
  // After New, a total-time change and an undo of one: history cleared, zoom table
  // rebuilt, whole waveform shown, cursor at 0.
  void ResetView();
  // Takes the document's timing again, refills every field and draws everything.
  void FullRefresh();
  // Draws the current window again (after a zoom, window or output-range change).
  void Redraw();

  ViewState SaveViewState() const;
  void RestoreViewState(const ViewState& state);

  // Puts the cursor on a position 0 … sample count; the window follows when the
  // position is not shown.
  void MoveCursor(uint32_t position);
  // Sets the time mark; a position outside the window switches to the whole waveform.
  void PlaceTimeMark(uint32_t position);
  void RemoveTimeMark();

  // After an edit of the samples start … end: the edit goes into the position history, the
  // cursor to its end, and the window widens until the end is shown.
  void RecordEdit(uint32_t start, uint32_t end);
  // After an undo that restored only samples: the last edit leaves the history and the
  // cursor goes to its start.
  void UndoEdit();

  // The zoom commands.
  void ZoomWhole();
  void ZoomStandard();
  void ZoomMax();
  void ZoomIn();
  void ZoomOut();
  void SetStandardZoom();
  void ResetStandardZoom();
  // The cursor commands; the latest edit and the steps walk the position history.
  void CursorToTimeMark();
  void CursorToStart();
  void CursorToLatestEdit();
  void CursorStepBack();
  void CursorStepForward();
  // The time-mark commands: place (only while none is set) and move.
  void PlaceTimeMarkAtCursor();
  void PlaceTimeMarkAtStart();
  void PlaceTimeMarkAtLatestEdit();
  void MoveTimeMarkToCursor();
  void MoveTimeMarkToStart();
  void MoveTimeMarkToLatestEdit();
  // Runs the view's side of a zoom, cursor or time-mark command number; false for a number
  // that is not one of them.
  bool RunCommand(int id);
  // Whether the cursor stands off the end of the latest edit. Asked on every command
  // update: standing on it makes stepping back and forward usable again.
  bool CursorOffLatest();

  // The context-menu hit tests, for a point in screen coordinates.
  bool HitPlotArea(const QPoint& globalPos) const;
  bool HitCursorMarker(const QPoint& globalPos) const;
  bool HitTimeMarkMarker(const QPoint& globalPos) const;
  bool HitTimeBands(const QPoint& globalPos) const;

  // One tick of the 10 ms drag timer: the cursor follows the dragged point, and the window
  // scrolls while the point is beyond the plot's edges.
  void DragTick();
  bool Dragging() const { return dragging_; }
  const QTimer& DragTimer() const { return dragTimer_; }

  uint32_t CursorPos() const { return state_.cursorPos; }
  uint32_t WindowStart() const { return state_.windowStart; }
  uint32_t WindowLength() const;
  bool TimeMarkSet() const { return state_.timeMarkSet != 0; }
  uint32_t TimeMarkPos() const { return state_.timeMarkPos; }
  // True when the position is inside the shown window (the end point only when the
  // window reaches the end of the waveform).
  bool IsVisible(uint32_t position) const;

  const ViewLayout& Layout() const { return layout_; }
  const ColumnArrays& Columns() const { return columns_; }
  // The off-screen image of the stored client size; empty until a waveform is drawn.
  const QImage& Image() const { return image_; }

  // What the image is drawn from (also for its vector pictures).
  ViewScene Scene() const;

 signals:
  // A value field of the information bar gets a new text.
  void infoTextChanged(int controlId, const QString& text);
  // The right button asks for a context menu over the view (only with a waveform).
  void contextMenuRequested(const QPoint& globalPos);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool viewportEvent(QEvent* event) override;

 private:
  void FollowDocument(const DocumentChange& change);
  // A window buffer the view has not painted into yet (a new window, or one just resized)
  // has no pages: those under rect are mapped in one call, not faulted one by one.
  void PrefaultWindowBuffer(const QRect& rect);
  // A point of the viewport in image coordinates (the scroll offsets added).
  QPoint ImagePoint(const QPoint& viewportPos) const;
  QPoint ImagePointOfGlobal(const QPoint& globalPos) const;
  void ZoomTo(uint32_t level);
  void StopDrag();
  // Moves the cursor to a shown position with a partial repaint and no recentring.
  void MoveCursorInWindow(uint32_t position);
  void WriteMouseInterval(int x);
  void MoveTimeMarkTo(uint32_t position);
  void FixClientSize(const QSize& size);
  void MakeImage();
  // Lays the view out again when the client size or the device pixel ratio changed.
  void FollowClientSize();
  // The whole device pixels per layout pixel the image is drawn with.
  int DeviceScale() const;
  void UpdateScrollBars();
  // Scrolls a zoomed window by a number of wheel notches (an eighth of it each).
  void ScrollWindow(int notches);
  // Moves the zoom level by a number of notches keeping the position under column x there.
  void ZoomAtColumn(int notches, int x);
  // After the window moved on its own, the cursor comes along to its nearest shown position.
  void KeepCursorShown();
  // Puts the cursor in the middle of the window, keeping the window inside the waveform.
  void Recentre();
  ViewWindow Window() const;
  double VoltageAt(uint32_t position) const;
  void FillColumns();
  void DrawWholeImage();
  void DrawCursorAt(int x);
  void DrawTimeMarkAt(int x);
  void RedrawColumnNeighbourhood(const ViewScene& scene, int x);
  void MoveCursorDrawing(int from, int to);
  // Repaints on screen only the marker and line areas of the columns a and b.
  void UpdateMarkerColumns(int a, int b);
  void WriteField(int id, const std::string& text);
  void WriteTimeMarkFields();
  void ClearTimeMarkFields();

  CTAMDoc& doc_;
  std::unique_ptr<ViewRenderer> renderer_;
  QSize clientSize_;  // fixed at the first show
  ViewLayout layout_;
  QImage image_;
  ColumnArrays columns_;
  ColumnArrays fineColumns_;  // the trace at device resolution, when the scale is above 1
  int scale_ = 1;
  std::pair<const uchar*, QSize> windowBuffer_;  // the last one prefaulted
  int wheelRemainder_ = 0;  // eighths of a degree not yet used by a whole notch
  ViewState state_;
  bool initialised_ = false;
  bool drawn_ = false;  // a waveform has been drawn since the layout was fixed
  bool lastEditPushedStart_ = true;
  bool dragging_ = false;
  QPoint dragPoint_;  // image coordinates
  QTimer dragTimer_;
  TimeUnit totalTimeUnit_ = TimeUnit::kNanoSeconds;
  int samplingZeroDigits_ = 0;
  ChangeNotifier::Subscription documentChanges_;  // last: ends before the members it uses
};

}  // namespace zel
