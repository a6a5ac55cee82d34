#include "gui/view/CTAMView.h"

#include <QBackingStore>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <utility>

#include "base/Prefault.h"
#include "gui/frame/CommandIds.h"
#include "gui/view/ViewRenderer.h"
#include "model/CTAMDoc.h"
#include "model/TimeQuantity.h"
#include "view/ViewStateRules.h"
#include "view/ViewTexts.h"

namespace zel {

namespace {

// Paints rect a band of at most 64 rows at a time. Qt hands a fill or copy of more rows
// under a clip of several rectangles (a cursor move damages two thin strips far apart) to
// its thread pool, whose hand-offs cost more than the few thousand pixels themselves.
template <class Paint>
void InBands(const QRect& rect, Paint paint) {
  constexpr int kBandRows = 64;
  for (int top = rect.top(); top <= rect.bottom(); top += kBandRows)
    paint(QRect(rect.left(), top, rect.width(), std::min(kBandRows, rect.bottom() + 1 - top)));
}

}  // namespace

CTAMView::CTAMView(CTAMDoc& doc, QWidget* parent)
    : QAbstractScrollArea(parent), doc_(doc), renderer_(std::make_unique<ViewRenderer>()) {
  setFrameShape(QFrame::NoFrame);
  // The image is copied over the whole viewport; nothing needs erasing first.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  ClearHistory(state_);
  // Without a button the mouse writes the mouse-cursor interval.
  viewport()->setMouseTracking(true);
  // The keys move the cursor, so a click or the wheel gives the view the keyboard.
  setFocusPolicy(Qt::WheelFocus);
  dragTimer_.setInterval(10);
  connect(&dragTimer_, &QTimer::timeout, this, &CTAMView::DragTick);
  documentChanges_ = doc_.Subscribe([this](const DocumentChange& c) { FollowDocument(c); });
}

CTAMView::~CTAMView() = default;

void CTAMView::InitialUpdate() {
  FixClientSize(viewport()->size());
  initialised_ = true;
  drawn_ = false;
  StopDrag();
  state_.timeMarkSet = 0;
  state_.reserved = 0;
}

void CTAMView::FixClientSize(const QSize& size) {
  clientSize_ = size;
  layout_ = ComputeViewLayout(size.width(), size.height());
  scale_ = DeviceScale();
  // Without a waveform the client is only grey, so the image waits for the first drawing.
  image_ = QImage();
  if (doc_.HasWaveform()) MakeImage();
  UpdateScrollBars();
}

void CTAMView::MakeImage() {
  image_ = QImage(layout_.width * scale_, layout_.height * scale_, QImage::Format_RGB32);
  image_.setDevicePixelRatio(scale_);
  PrefaultForWriting(image_.bits(), static_cast<std::size_t>(image_.sizeInBytes()));
  image_.fill(ViewRenderer::kBackground);
}

int CTAMView::DeviceScale() const {
  // A fractional ratio is drawn at the next whole one below it (1.5 at 1), where every
  // layout pixel stays a block of whole device pixels.
  return std::max(1, static_cast<int>(viewport()->devicePixelRatioF() + 0.01));
}

void CTAMView::FollowClientSize() {
  if (!initialised_) return;
  const QSize size = viewport()->size();
  if (size == clientSize_ && DeviceScale() == scale_) return;
  FixClientSize(size);
  if (!drawn_ || !doc_.HasWaveform()) return;
  if (!IsVisible(state_.cursorPos)) Recentre();
  Redraw();
}

void CTAMView::UpdateScrollBars() {
  const QSize view = viewport()->size();
  horizontalScrollBar()->setRange(0, std::max(0, layout_.width - view.width()));
  horizontalScrollBar()->setPageStep(view.width());
  verticalScrollBar()->setRange(0, std::max(0, layout_.height - view.height()));
  verticalScrollBar()->setPageStep(view.height());
}

void CTAMView::ResetView() {
  if (!initialised_) InitialUpdate();
  layout_ = ComputeViewLayout(clientSize_.width(), clientSize_.height());
  ResetViewState(state_, layout_, doc_.SampleCount());
  lastEditPushedStart_ = true;
  StopDrag();
  FullRefresh();
}

ViewState CTAMView::SaveViewState() const {
  return state_;
}

void CTAMView::RestoreViewState(const ViewState& state) {
  if (!initialised_) InitialUpdate();
  layout_ = ComputeViewLayout(clientSize_.width(), clientSize_.height());
  state_ = RestoredViewState(state, layout_, doc_.SampleCount());
  StopDrag();
  FullRefresh();
}

void CTAMView::Recentre() {
  state_.windowStart = RecentredWindowStart(state_.cursorPos, WindowLength(), doc_.SampleCount());
}

uint32_t CTAMView::WindowLength() const {
  return state_.zoomLevel < ViewState::kZoomLevels ? state_.zoomTable[state_.zoomLevel] : 0;
}

ViewWindow CTAMView::Window() const {
  return WindowOfState(state_, layout_, doc_.SampleCount());
}

ViewScene CTAMView::Scene() const {
  ViewScene scene;
  scene.layout = &layout_;
  scene.columns = &columns_;
  if (scale_ > 1) scene.fineColumns = &fineColumns_;
  scene.window = Window();
  scene.samplingTime = doc_.SamplingTime();
  scene.timeUnit = totalTimeUnit_;
  scene.outputRange = doc_.OutputRange();
  return scene;
}

bool CTAMView::IsVisible(uint32_t position) const {
  return Window().IsVisible(position);
}

double CTAMView::VoltageAt(uint32_t position) const {
  const uint32_t count = doc_.SampleCount();
  if (count == 0) return 0.0;
  // The end point has no sample of its own and shows the last one.
  return doc_.Samples()[std::min(position, count - 1)];
}

void CTAMView::FullRefresh() {
  if (!doc_.HasWaveform()) return;
  totalTimeUnit_ = TimeToText(doc_.TotalTime()).unit;
  samplingZeroDigits_ = SamplingZeroDigits(doc_.SamplingTime());
  FillColumns();
  WriteField(info_bar_ids::kTotalTime,
             PositionTimeText(doc_.TotalTime(), totalTimeUnit_, samplingZeroDigits_));
  const TimeText sampling = TimeToText(doc_.SamplingTime());
  std::string unitName;
  TimeUnitText(sampling.unit, unitName);
  WriteField(info_bar_ids::kSamplingTime, sampling.text + " " + unitName);
  ClearTimeMarkFields();
  DrawWholeImage();
  viewport()->update();
}

void CTAMView::Redraw() {
  if (!doc_.HasWaveform()) return;
  FillColumns();
  DrawWholeImage();
  viewport()->update();
}

void CTAMView::FillColumns() {
  const ViewWindow w = Window();
  const uint32_t available = doc_.SampleCount() - std::min(w.windowStart, doc_.SampleCount());
  const uint32_t n = std::min(w.windowLength, available);
  PlotColumns(doc_.Samples() + w.windowStart, n, layout_.Columns(), layout_.plotArea.top,
              layout_.plotArea.bottom, columns_);
  if (scale_ > 1) {
    const FineTrace fine = FineTraceOf(layout_, scale_);
    PlotColumns(doc_.Samples() + w.windowStart, n, fine.columns, fine.top, fine.bottom,
                fineColumns_);
  }
}

void CTAMView::DrawWholeImage() {
  if (image_.isNull()) MakeImage();
  const ViewScene scene = Scene();
  renderer_->DrawBase(image_, scene);
  // A time mark outside the window is not drawn, but its fields still show it.
  if (TimeMarkSet() && IsVisible(state_.timeMarkPos))
    DrawTimeMarkAt(scene.window.ColumnOfPosition(state_.timeMarkPos));
  else if (TimeMarkSet())
    WriteTimeMarkFields();
  DrawCursorAt(scene.window.ColumnOfPosition(state_.cursorPos));
  drawn_ = true;
}

void CTAMView::DrawCursorAt(int x) {
  renderer_->DrawCursor(image_, layout_, x);
  state_.cursorColumn = x;
  const int64_t s = doc_.SamplingTime();
  WriteField(info_bar_ids::kCursorTime,
             PositionTimeText(int64_t{state_.cursorPos} * s, totalTimeUnit_, samplingZeroDigits_));
  WriteField(info_bar_ids::kCursorVoltage, VoltageText(VoltageAt(state_.cursorPos)));
  if (TimeMarkSet())
    WriteField(info_bar_ids::kInterval,
               IntervalTimeText((int64_t{state_.cursorPos} - state_.timeMarkPos) * s,
                                samplingZeroDigits_));
}

void CTAMView::DrawTimeMarkAt(int x) {
  if (IsVisible(state_.timeMarkPos)) {
    renderer_->DrawTimeMark(image_, layout_, x);
    state_.timeMarkColumn = x;
  }
  WriteTimeMarkFields();
}

void CTAMView::WriteTimeMarkFields() {
  const int64_t s = doc_.SamplingTime();
  WriteField(info_bar_ids::kTimeMarkTime, PositionTimeText(int64_t{state_.timeMarkPos} * s,
                                                           totalTimeUnit_, samplingZeroDigits_));
  WriteField(info_bar_ids::kTimeMarkVoltage, VoltageText(VoltageAt(state_.timeMarkPos)));
  WriteField(
      info_bar_ids::kInterval,
      IntervalTimeText((int64_t{state_.cursorPos} - state_.timeMarkPos) * s, samplingZeroDigits_));
}

void CTAMView::ClearTimeMarkFields() {
  for (int id :
       {info_bar_ids::kTimeMarkTime, info_bar_ids::kTimeMarkVoltage, info_bar_ids::kInterval})
    WriteField(id, {});
}

void CTAMView::WriteField(int id, const std::string& text) {
  emit infoTextChanged(id, QString::fromStdString(text));
}

void CTAMView::RedrawColumnNeighbourhood(const ViewScene& scene, int x) {
  renderer_->RestoreColumn(image_, scene, x);
  renderer_->DrawColumns(image_, scene, x - 1, x + 1);
}

void CTAMView::UpdateMarkerColumns(int a, int b) {
  // A marker reaches 5 columns either side of its line and covers the neighbourhood a move
  // draws again; rows from the cursor marker band down to the graph's bottom.
  constexpr int kReach = 5;
  const int top = layout_.cursorMarkerBand.top;
  const int height = layout_.graphInner.bottom - top + 1;
  const QPoint origin(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
  for (int x : {a, b})
    viewport()->update(QRect(x - kReach, top, 2 * kReach + 1, height).translated(origin));
}

void CTAMView::MoveCursorDrawing(int from, int to) {
  const ViewScene scene = Scene();
  renderer_->FillCursorMarkerBand(image_, layout_);
  RedrawColumnNeighbourhood(scene, from);
  // The stored time-mark column is stale once the window has moved away from the mark,
  // so the mark is drawn again only where it is shown.
  if (TimeMarkSet() && IsVisible(state_.timeMarkPos))
    DrawTimeMarkAt(scene.window.ColumnOfPosition(state_.timeMarkPos));
  DrawCursorAt(to);
}

void CTAMView::MoveCursor(uint32_t position) {
  if (!doc_.HasWaveform()) return;
  position = std::min(position, doc_.SampleCount());
  state_.cursorPos = position;
  if (IsVisible(position)) {
    const int from = state_.cursorColumn;
    MoveCursorDrawing(from, Window().ColumnOfPosition(position));
    UpdateMarkerColumns(from, state_.cursorColumn);
  } else {
    Recentre();
    Redraw();
  }
  state_.stepping = 0;
}

void CTAMView::PlaceTimeMark(uint32_t position) {
  if (!doc_.HasWaveform()) return;
  state_.timeMarkPos = std::min(position, doc_.SampleCount());
  state_.timeMarkSet = 1;
  if (IsVisible(state_.timeMarkPos)) {
    DrawTimeMarkAt(Window().ColumnOfPosition(state_.timeMarkPos));
    DrawCursorAt(state_.cursorColumn);
    UpdateMarkerColumns(state_.timeMarkColumn, state_.cursorColumn);
  } else {
    state_.zoomLevel = 0;
    state_.windowStart = 0;
    Redraw();
  }
}

void CTAMView::RemoveTimeMark() {
  if (!TimeMarkSet()) return;
  state_.timeMarkSet = 0;
  if (doc_.HasWaveform() && IsVisible(state_.timeMarkPos)) {
    renderer_->FillTimeMarkMarkerBand(image_, layout_);
    RedrawColumnNeighbourhood(Scene(), state_.timeMarkColumn);
    DrawCursorAt(state_.cursorColumn);
    UpdateMarkerColumns(state_.timeMarkColumn, state_.cursorColumn);
  }
  ClearTimeMarkFields();
}

void CTAMView::PrefaultWindowBuffer(const QRect& rect) {
  QBackingStore* store = viewport()->backingStore();
  QPaintDevice* device = store != nullptr ? store->paintDevice() : nullptr;
  if (device == nullptr || device->devType() != QInternal::Image) return;
  const auto* buffer = static_cast<const QImage*>(device);
  const std::pair<const uchar*, QSize> identity(buffer->constBits(), buffer->size());
  if (identity == windowBuffer_) return;
  windowBuffer_ = identity;
  const qreal ratio = buffer->devicePixelRatio();
  const QRect rows = QRect(viewport()->mapTo(window(), rect.topLeft()) * ratio, rect.size() * ratio)
                         .intersected(buffer->rect());
  if (rows.isEmpty()) return;
  PrefaultForWriting(const_cast<uchar*>(buffer->constScanLine(rows.top())),
                     static_cast<std::size_t>(rows.height()) * buffer->bytesPerLine());
}

void CTAMView::paintEvent(QPaintEvent* event) {
  PrefaultWindowBuffer(event->rect());
  QPainter painter(viewport());
  QRegion background(event->rect());
  if (doc_.HasWaveform() && drawn_) {
    const QPoint origin(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
    const QRect shown(origin, QSize(layout_.width, layout_.height));
    // Each damaged rectangle is copied on its own, from the same place in the image.
    for (const QRect& r : event->region() & shown)
      InBands(r, [&](const QRect& band) {
        painter.drawImage(band.topLeft(), image_,
                          QRect((band.topLeft() - origin) * scale_, band.size() * scale_));
      });
    background -= shown;
  }
  // Beyond the image (only before the first layout) the client stays grey.
  for (const QRect& r : background)
    InBands(r,
            [&](const QRect& band) { painter.fillRect(band, QColor(ViewRenderer::kBackground)); });
}

void CTAMView::showEvent(QShowEvent* event) {
  QAbstractScrollArea::showEvent(event);
  if (!initialised_) InitialUpdate();
}

void CTAMView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  FollowClientSize();
  UpdateScrollBars();
}

bool CTAMView::viewportEvent(QEvent* event) {
  // The viewport also changes size without the view doing so, when scroll bars come or go;
  // a move to a screen of another pixel ratio shows up at the next paint.
  if (event->type() == QEvent::Resize || event->type() == QEvent::Paint) FollowClientSize();
  return QAbstractScrollArea::viewportEvent(event);
}

void CTAMView::scrollContentsBy(int, int) {
  viewport()->update();
}

}  // namespace zel
