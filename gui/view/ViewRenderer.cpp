#include "gui/view/ViewRenderer.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPalette>
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "gui/kit/ScaleFont.h"
#include "gui/view/PixelCanvas.h"
#include "view/ViewTexts.h"

namespace zel {

namespace {

constexpr int kVoltageLabelGap = 4;  // between a label's right end and the plot area
constexpr int kTopVolt = 11;
constexpr int kBottomVolt = -6;

// The marker as a small image, copied under the cursor and the time mark.
QImage Marker(QRgb colour) {
  QImage image(kMarkerSize, kMarkerSize, QImage::Format_RGB32);
  PixelCanvas(image).Marker(0, 0, colour);
  return image;
}

// Writes black text on an opaque button-face cell whose bottom edge is the row `bottom`
// (the cell's last row is bottom - 1).
void DrawCellText(QPainter& painter, QImage& image, const QString& text, int left, int bottom,
                  QRgb background) {
  const QFontMetrics metrics(painter.font());
  const int width = metrics.horizontalAdvance(text);
  PixelCanvas(image).Fill(left, bottom - metrics.ascent() - metrics.descent(), left + width - 1,
                          bottom - 1, background);
  painter.drawText(QPoint(left, bottom - metrics.descent()), text);
}

// Pixels of one row of the plot: the trace colour where the row lies within a column's
// trace (first <= y <= last), the row underneath elsewhere. Four pixels at a time in
// portable vector types, which GCC and clang both turn into plain SIMD compares and selects.
void ComposeSpan(QRgb* out, const QRgb* under, const int32_t* first, const int32_t* last, int count,
                 int32_t y, QRgb trace) {
  using Lanes = int32_t __attribute__((vector_size(16)));
  constexpr int kLanes = 4;
  const Lanes rows = {y, y, y, y};
  const auto t = static_cast<int32_t>(trace);
  const Lanes traces = {t, t, t, t};
  int x = 0;
  for (; x + kLanes <= count; x += kLanes) {
    Lanes f, l, u;
    std::memcpy(&f, first + x, sizeof f);
    std::memcpy(&l, last + x, sizeof l);
    std::memcpy(&u, under + x, sizeof u);
    const Lanes miss = (f > rows) | (rows > l);
    const Lanes pixels = (u & miss) | (traces & ~miss);
    std::memcpy(out + x, &pixels, sizeof pixels);
  }
  for (; x < count; ++x) out[x] = first[x] <= y && y <= last[x] ? trace : under[x];
}

// count pixels of one colour, four at a time (a plain fill is left a pixel at a time).
void FillSpan(QRgb* out, int count, QRgb colour) {
  using Lanes = uint32_t __attribute__((vector_size(16)));
  constexpr int kLanes = 4;
  const Lanes colours = {colour, colour, colour, colour};
  int x = 0;
  for (; x + kLanes <= count; x += kLanes) std::memcpy(out + x, &colours, sizeof colours);
  for (; x < count; ++x) out[x] = colour;
}

// The trace of the plot's columns in blocks: the rows that some column of a block reaches
// and those that every column covers. A row outside the first range is the row underneath
// for the whole block, one inside the second is trace throughout; only the rows between
// compare column by column.
class TraceBlocks {
 public:
  static constexpr int kWidth = 16;

  TraceBlocks(std::vector<int32_t> first, std::vector<int32_t> last)
      : first_(std::move(first)), last_(std::move(last)) {
    const int count = static_cast<int>(first_.size());
    for (int x = 0; x < count; x += kWidth) {
      const int end = std::min(x + kWidth, count);
      Block b{first_[x], last_[x], first_[x], last_[x]};
      for (int i = x + 1; i < end; ++i) {
        b.anyFirst = std::min(b.anyFirst, first_[i]);
        b.anyLast = std::max(b.anyLast, last_[i]);
        b.allFirst = std::max(b.allFirst, first_[i]);
        b.allLast = std::min(b.allLast, last_[i]);
      }
      blocks_.push_back(b);
    }
  }

  void ComposeRow(QRgb* out, const QRgb* under, int32_t y, QRgb trace) const {
    const int count = static_cast<int>(first_.size());
    for (std::size_t k = 0; k < blocks_.size(); ++k) {
      const Block& b = blocks_[k];
      const int x = static_cast<int>(k) * kWidth;
      const int n = std::min(kWidth, count - x);
      if (y < b.anyFirst || y > b.anyLast)
        std::memcpy(out + x, under + x, static_cast<std::size_t>(n) * sizeof(QRgb));
      else if (y >= b.allFirst && y <= b.allLast)
        FillSpan(out + x, n, trace);
      else
        ComposeSpan(out + x, under + x, first_.data() + x, last_.data() + x, n, y, trace);
    }
  }

 private:
  struct Block {
    int32_t anyFirst, anyLast, allFirst, allLast;
  };
  std::vector<int32_t> first_;
  std::vector<int32_t> last_;
  std::vector<Block> blocks_;
};

int ImageScale(const QImage& image) {
  return std::max(1, static_cast<int>(image.devicePixelRatio() + 0.01));
}

}  // namespace

FineTrace FineTraceOf(const ViewLayout& layout, int scale) {
  FineTrace fine;
  fine.columnScale = layout.Columns() * scale <= kMaxPlotColumns ? scale : 1;
  fine.columns = layout.Columns() * fine.columnScale;
  fine.top = layout.plotArea.top * scale;
  fine.bottom = layout.plotArea.bottom * scale + scale - 1;
  return fine;
}

ViewRenderer::ViewRenderer()
    : buttonFace_(QApplication::palette().color(QPalette::Button).rgb() | 0xff000000),
      timeFont_(ScaleFont()),
      voltageFont_(ScaleFont()),
      cursorMarker_(Marker(kCursor)),
      timeMarkMarker_(Marker(kTimeMark)) {}

const PixelRect& ViewRenderer::RangeBand(const ViewScene& scene) const {
  return scene.outputRange == 1 ? scene.layout->rangeBand10 : scene.layout->rangeBand5;
}

void ViewRenderer::DrawBase(QImage& image, const ViewScene& scene) const {
  const ViewLayout& l = *scene.layout;
  PixelCanvas canvas(image);
  const int lastColumn = image.width() / ImageScale(image) - 1;
  const int lastRow = image.height() / ImageScale(image) - 1;
  // Every area is filled once with its final colour (the grey client, the button-face
  // bands, the graph and the plot), from the outside in, instead of painting each layer
  // over the whole image: the same pixels for a third of the memory traffic.
  canvas.Fill(0, l.timeLabelBand.top, lastColumn, l.tickBand.bottom - 1, buttonFace_);
  canvas.HLine(0, lastColumn, l.tickBand.bottom, kBlack);
  canvas.Fill(0, l.tickBand.bottom + 1, lastColumn, l.graphFrame.top - 1, kBackground);
  canvas.Fill(0, l.graphFrame.top, l.graphFrame.left - 1, lastRow, kBackground);
  canvas.Fill(l.graphFrame.right + 1, l.graphFrame.top, lastColumn, lastRow, kBackground);
  canvas.Fill(l.graphFrame.left, l.graphFrame.bottom + 1, l.graphFrame.right, lastRow, kBackground);
  const PixelRect& inner = l.graphInner;
  const PixelRect& frame = l.plotFrame;
  canvas.Fill(inner.left, inner.top, inner.right, frame.top - 1, buttonFace_);
  canvas.Fill(inner.left, frame.bottom + 1, inner.right, inner.bottom, buttonFace_);
  canvas.Fill(inner.left, frame.top, frame.left - 1, frame.bottom, buttonFace_);
  canvas.Fill(frame.right + 1, frame.top, inner.right, frame.bottom, buttonFace_);
  // At one device pixel per layout pixel the plot area is composed row by row (ComposePlot);
  // a finer image draws it layer by layer.
  const bool byRows = ImageScale(image) == 1;
  if (!byRows) {
    const PixelRect& plot = l.plotArea;
    const PixelRect& band = RangeBand(scene);
    canvas.Fill(plot.left, plot.top, plot.right, band.top - 1, buttonFace_);
    canvas.Fill(band, kWhite);
    canvas.Fill(plot.left, band.bottom + 1, plot.right, plot.bottom, buttonFace_);
  }

  DrawTimeGrid(image, scene, l.Left(), l.Right(), !byRows);
  DrawVoltageLabels(image, l);
  canvas.Outline(l.graphFrame, kBlack);
  canvas.Outline(l.plotFrame, kBlack);
  if (byRows) {
    ComposePlot(image, scene);
    return;
  }
  DrawVoltageGrid(image, l, l.Left(), l.Right());
  DrawTrace(image, scene, l.Left(), l.Right());
}

void ViewRenderer::ComposePlot(QImage& image, const ViewScene& scene) const {
  const ViewLayout& l = *scene.layout;
  const PixelRect& plot = l.plotArea;
  const PixelRect& band = RangeBand(scene);
  const int left = std::max(plot.left, 0);
  const int right = std::min(plot.right, image.width() - 1);
  const int top = std::max(plot.top, 0);
  const int bottom = std::min(plot.bottom, image.height() - 1);
  if (left > right || top > bottom) return;
  const int width = right - left + 1;

  // What a row shows under the trace depends only on whether it lies in the range band and
  // which voltage line it carries: the layers in their drawing order (plot colour, range
  // band, time grid columns, voltage line) painted once into a row of each kind.
  std::vector<int> gridColumns;
  for (int x : TimeGridColumns(scene, left, right)) gridColumns.push_back(x - left);
  std::vector<QRgb> lineOfRow(static_cast<std::size_t>(bottom - top + 1), 0);
  for (int volts = kTopVolt; volts >= kBottomVolt; --volts) {
    const int y = l.VoltageRow(volts);
    if (y >= top && y <= bottom) lineOfRow[y - top] = kGrid;
  }
  for (int volts : {10, 5, 0, -5}) {
    const int y = l.VoltageRow(volts);
    if (y >= top && y <= bottom) lineOfRow[y - top] = kBlack;
  }
  std::vector<QRgb> kinds[2][3];
  const auto underTrace = [&](int y) -> const QRgb* {
    const bool inBand = y >= band.top && y <= band.bottom;
    const QRgb line = lineOfRow[y - top];
    std::vector<QRgb>& row = kinds[inBand][line == 0 ? 0 : line == kGrid ? 1 : 2];
    if (row.empty()) {
      row.assign(width, buttonFace_);
      if (inBand)
        std::fill(row.begin() + std::clamp(band.left - left, 0, width),
                  row.begin() + std::clamp(band.right - left + 1, 0, width), kWhite);
      for (int x : gridColumns) row[x] = kGrid;
      if (line != 0) std::fill(row.begin(), row.end(), line);
    }
    return row.data();
  };

  // Each column's trace as its first and last row; a column without one covers no row.
  const ColumnArrays& c = *scene.columns;
  std::vector<int32_t> first(width, INT32_MAX), last(width, INT32_MIN);
  std::vector<uint8_t> clip(width, kInScale);
  for (int x = 0; x < width; ++x) {
    const int i = left + x - l.Left();
    if (i < 0 || i >= c.count || c.minY[i] > c.maxY[i]) continue;
    first[x] = c.minY[i];
    last[x] = c.maxY[i];
    clip[x] = c.clip[i];
  }
  const TraceBlocks trace(std::move(first), std::move(last));

  const qsizetype stride = image.bytesPerLine();
  uchar* bits = image.bits();
  for (int y = top; y <= bottom; ++y) {
    auto* row = reinterpret_cast<QRgb*>(bits + qsizetype{y} * stride) + left;
    trace.ComposeRow(row, underTrace(y), y, kTrace);
    if (y == plot.top || y == plot.bottom) {
      const uint8_t mark = y == plot.bottom ? kBelowScale : kAboveScale;
      for (int x = 0; x < width; ++x)
        if (clip[x] == mark) row[x] = kClipDot;
    }
  }
}

void ViewRenderer::DrawColumns(QImage& image, const ViewScene& scene, int x0, int x1) const {
  const ViewLayout& l = *scene.layout;
  x0 = std::max(x0, l.Left());
  x1 = std::min(x1, l.Right());
  PixelCanvas canvas(image);
  DrawTimeGrid(image, scene, x0, x1, true);
  canvas.Outline(l.graphFrame, kBlack);
  canvas.Outline(l.plotFrame, kBlack);
  if (x0 > x1) return;
  DrawVoltageGrid(image, l, x0, x1);
  DrawTrace(image, scene, x0, x1);
}

void ViewRenderer::RestoreColumn(QImage& image, const ViewScene& scene, int x) const {
  const ViewLayout& l = *scene.layout;
  const PixelRect& band = RangeBand(scene);
  PixelCanvas canvas(image);
  canvas.VLine(x, kCursorLineTop, l.graphFrame.top - 1, kBackground);
  canvas.VLine(x, l.graphInner.top, l.plotFrame.top - 1, buttonFace_);
  canvas.VLine(x, l.plotArea.top, band.top - 1, buttonFace_);
  canvas.VLine(x, band.top, band.bottom, kWhite);
  canvas.VLine(x, band.bottom + 1, l.plotArea.bottom, buttonFace_);
  canvas.VLine(x, l.plotFrame.bottom + 1, l.graphInner.bottom, buttonFace_);
}

void ViewRenderer::FillCursorMarkerBand(QImage& image, const ViewLayout& layout) const {
  PixelCanvas(image).Fill(layout.cursorMarkerBand, kBackground);
}

void ViewRenderer::FillTimeMarkMarkerBand(QImage& image, const ViewLayout& layout) const {
  PixelCanvas(image).Fill(layout.timeMarkMarkerBand, kBackground);
}

void ViewRenderer::DrawCursor(QImage& image, const ViewLayout& layout, int x) const {
  PixelCanvas canvas(image);
  canvas.VLine(x, kCursorLineTop, layout.plotArea.bottom, kCursor);
  canvas.Blit(cursorMarker_, x - kMarkerHalf, layout.cursorMarkerBand.top);
}

void ViewRenderer::DrawTimeMark(QImage& image, const ViewLayout& layout, int x) const {
  PixelCanvas canvas(image);
  canvas.VLine(x, kTimeMarkLineTop, layout.plotArea.bottom, kTimeMark);
  canvas.Blit(timeMarkMarker_, x - kMarkerHalf, layout.timeMarkMarkerBand.top);
}

std::vector<int> ViewRenderer::TimeGridColumns(const ViewScene& scene, int x0, int x1) {
  const ViewWindow& w = scene.window;
  const int64_t s = scene.samplingTime;
  const int64_t step = TimeGridStep(s, w.windowLength);
  const auto stepSamples = static_cast<uint32_t>(s > 0 ? step / s : 0);
  std::vector<int> columns;
  for (uint32_t p : TimeGridPositions(w.windowStart, w.windowLength, stepSamples)) {
    const int x = w.ColumnOfPosition(p);
    if (x >= x0 && x <= x1) columns.push_back(x);
  }
  return columns;
}

void ViewRenderer::DrawTimeGrid(QImage& image, const ViewScene& scene, int x0, int x1,
                                bool plotLines) const {
  const ViewLayout& l = *scene.layout;
  const ViewWindow& w = scene.window;
  const int64_t s = scene.samplingTime;
  const int64_t step = TimeGridStep(s, w.windowLength);
  const auto stepSamples = static_cast<uint32_t>(s > 0 ? step / s : 0);
  PixelCanvas canvas(image);
  QPainter painter;
  for (uint32_t p : TimeGridPositions(w.windowStart, w.windowLength, stepSamples)) {
    const int x = w.ColumnOfPosition(p);
    if (x < x0 || x > x1) continue;
    if (!painter.isActive()) {
      painter.begin(&image);
      painter.setFont(timeFont_);
      painter.setPen(QColor(kBlack));
    }
    const QString text = QString::fromStdString(TimeLabelText(int64_t{p} * s, scene.timeUnit));
    const int width = QFontMetrics(timeFont_).horizontalAdvance(text);
    DrawCellText(painter, image, text, x - width / 2, kTimeLabelBottom, buttonFace_);
    canvas.VLine(x, l.tickBand.top, l.tickBand.bottom, kBlack);
    if (plotLines) canvas.VLine(x, l.plotArea.top, l.plotArea.bottom, kGrid);
  }
}

void ViewRenderer::DrawVoltageLabels(QImage& image, const ViewLayout& layout) const {
  QPainter painter(&image);
  painter.setFont(voltageFont_);
  painter.setPen(QColor(kBlack));
  const QFontMetrics metrics(voltageFont_);
  const int right = layout.plotArea.left - kVoltageLabelGap;
  const int halfHeight = voltageFont_.pixelSize() / 2;
  for (int volts = 10; volts >= -5; --volts) {
    const QString text = QString::fromStdString(VoltageLabelText(volts));
    DrawCellText(painter, image, text, right - metrics.horizontalAdvance(text),
                 layout.VoltageRow(volts) + halfHeight, buttonFace_);
  }
}

void ViewRenderer::DrawVoltageGrid(QImage& image, const ViewLayout& layout, int x0, int x1) const {
  PixelCanvas canvas(image);
  for (int volts = kTopVolt; volts >= kBottomVolt; --volts)
    canvas.HLine(x0, x1, layout.VoltageRow(volts), kGrid);
  for (int volts : {10, 5, 0, -5}) canvas.HLine(x0, x1, layout.VoltageRow(volts), kBlack);
}

void ViewRenderer::DrawTrace(QImage& image, const ViewScene& scene, int x0, int x1) const {
  if (scene.fineColumns != nullptr && ImageScale(image) > 1) {
    DrawFineTrace(image, scene, x0, x1);
    return;
  }
  const ViewLayout& l = *scene.layout;
  const ColumnArrays& c = *scene.columns;
  PixelCanvas canvas(image);
  for (int x = x0; x <= x1; ++x) {
    const int i = x - l.Left();
    if (i < 0 || i >= c.count) continue;
    canvas.VLine(x, c.minY[i], c.maxY[i], kTrace);
    if (c.clip[i] == kBelowScale) canvas.Fill(x, l.plotArea.bottom, x, l.plotArea.bottom, kClipDot);
    if (c.clip[i] == kAboveScale) canvas.Fill(x, l.plotArea.top, x, l.plotArea.top, kClipDot);
  }
}

void ViewRenderer::DrawFineTrace(QImage& image, const ViewScene& scene, int x0, int x1) const {
  const ViewLayout& l = *scene.layout;
  const ColumnArrays& c = *scene.fineColumns;
  const int scale = ImageScale(image);
  const FineTrace fine = FineTraceOf(l, scale);
  // One device column of trace per fine column; a plot too wide for that keeps one column
  // per layout pixel, each as wide as the scale.
  const int width = scale / fine.columnScale;
  PixelCanvas device(image, 1);
  const int first = (x0 - l.Left()) * fine.columnScale;
  const int last = (x1 - l.Left() + 1) * fine.columnScale - 1;
  for (int i = std::max(first, 0); i <= last && i < c.count; ++i) {
    const int dx = l.Left() * scale + i * width;
    device.Fill(dx, c.minY[i], dx + width - 1, c.maxY[i], kTrace);
    if (c.clip[i] == kBelowScale)
      device.Fill(dx, fine.bottom - scale + 1, dx + width - 1, fine.bottom, kClipDot);
    if (c.clip[i] == kAboveScale)
      device.Fill(dx, fine.top, dx + width - 1, fine.top + scale - 1, kClipDot);
  }
}

}  // namespace zel
