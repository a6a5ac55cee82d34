// The waveform view's wheel and keys: scrolling and zooming with the wheel, and moving the
// cursor with the arrow, Home/End and page keys.
#include <QKeyEvent>
#include <QWheelEvent>
#include <algorithm>

#include "gui/view/CTAMView.h"
#include "model/CTAMDoc.h"

namespace zel {

namespace {

// Handles wheel and key input for the view. Wheel deltas build up in `wheelRemainder_` until they
// make whole notches. With Control held, the wheel zooms around the time under the mouse;
// otherwise it scrolls the window by an eighth of its length per notch. Scrolling and zooming
// finish with KeepCursorShown, which pulls the cursor back into the window. Unmodified arrow,
// Home/End and page keys move the cursor; other keys go to the base class.
constexpr int kNotch = 120;  // eighths of a degree in one wheel notch

}  // namespace

void CTAMView::wheelEvent(QWheelEvent* event) {
  if (!doc_.HasWaveform()) return;
  const QPoint delta = event->angleDelta();
  // Fine-grained wheels send parts of a notch; they add up to whole notches.
  wheelRemainder_ += delta.y() != 0 ? delta.y() : delta.x();
  // Division truncates toward zero, so the remainder keeps its sign. For example, 100 already
  // stored plus 50 gives 1 notch with 30 left, and -150 gives -1 notch with -30 left.
  const int notches = wheelRemainder_ / kNotch;
  wheelRemainder_ -= notches * kNotch;
  event->accept();
  if (notches == 0) return;
  if (event->modifiers() & Qt::ControlModifier)
    ZoomAtColumn(notches, ImagePoint(event->position().toPoint()).x());
  else
    ScrollWindow(-notches);
}

// Each notch moves an eighth of the window, at least one sample: a window of 800 moves 100. The
// start is clamped to 0 through count minus window length. Nothing happens when the whole document
// fits.
void CTAMView::ScrollWindow(int notches) {
  const uint32_t count = doc_.SampleCount();
  const uint32_t n = WindowLength();
  if (n >= count) return;
  const int64_t step = std::max<int64_t>(1, n / 8);
  const int64_t start =
      std::clamp<int64_t>(int64_t{state_.windowStart} + notches * step, 0, int64_t{count} - n);
  if (start == state_.windowStart) return;
  state_.windowStart = static_cast<uint32_t>(start);
  KeepCursorShown();
  Redraw();
}

// Keeps the sample under column x at the same column after zooming. The new start is the anchor
// minus x's offset in the new window. For example, a new window of 1000 samples, 500 columns, x
// 100 columns from the left and anchor 5000 give a start of 4800.
void CTAMView::ZoomAtColumn(int notches, int x) {
  if (!state_.zoomAvailable) return;
  const int64_t level =
      std::clamp<int64_t>(int64_t{state_.zoomLevel} + notches, 0, state_.zoomLevelCount);
  if (level == state_.zoomLevel) return;
  if (x < layout_.Left() || x > layout_.Right()) {
    // Away from the plot there is no time under the mouse: zoom as the menu does.
    ZoomTo(static_cast<uint32_t>(level));
    return;
  }
  const uint32_t anchor = Window().PositionOfColumn(x);
  state_.zoomLevel = static_cast<uint32_t>(level);
  const uint32_t count = doc_.SampleCount();
  const uint32_t n = WindowLength();
  const double before = static_cast<double>(n) / layout_.Columns() * (x - layout_.Left());
  const int64_t start = int64_t{anchor} - static_cast<int64_t>(before + 0.5);
  state_.windowStart =
      level == 0 ? 0 : static_cast<uint32_t>(std::clamp<int64_t>(start, 0, int64_t{count} - n));
  KeepCursorShown();
  Redraw();
}

// A hidden cursor is moved to the first visible position, searching inward from the window edge on
// its side. Stepping is then cleared.
void CTAMView::KeepCursorShown() {
  if (IsVisible(state_.cursorPos)) return;
  const uint32_t end = std::min(state_.windowStart + WindowLength(), doc_.SampleCount());
  uint32_t p = state_.cursorPos;
  if (p < state_.windowStart) {
    p = state_.windowStart;
    while (p < end && !IsVisible(p)) ++p;
  } else {
    p = end;
    while (p > state_.windowStart && !IsVisible(p)) --p;
  }
  state_.cursorPos = p;
  state_.stepping = 0;
}

void CTAMView::keyPressEvent(QKeyEvent* event) {
  // Any modifier except the keypad flag sends the key to the base class.
  if (!doc_.HasWaveform() || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
    QAbstractScrollArea::keyPressEvent(event);
    return;
  }
  const uint32_t cursor = state_.cursorPos;
  const uint32_t count = doc_.SampleCount();
  const uint32_t half = WindowLength() / 2;
  uint32_t target = cursor;
  switch (event->key()) {
    case Qt::Key_Left:
      target = cursor > 0 ? cursor - 1 : 0;
      break;
    case Qt::Key_Right:
      target = std::min(cursor + 1, count);
      break;
    case Qt::Key_Home:
      target = 0;
      break;
    case Qt::Key_End:
      target = count;
      break;
    case Qt::Key_PageUp:
      // Page keys move half a window and stop at the ends: cursor 100 with half 250 gives 0.
      target = cursor < half ? 0 : cursor - half;
      break;
    case Qt::Key_PageDown:
      target = cursor + half > count ? count : cursor + half;
      break;
    default:
      QAbstractScrollArea::keyPressEvent(event);
      return;
  }
  event->accept();
  if (target != cursor) MoveCursor(target);
}

}  // namespace zel
