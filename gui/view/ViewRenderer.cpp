#include "gui/view/ViewRenderer.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPalette>
#include <algorithm>

#include "gui/kit/ScaleFont.h"
#include "gui/view/PixelCanvas.h"
#include "view/ViewTexts.h"

namespace zel {

namespace {

constexpr int kMarkerSize = 11;
constexpr int kMarkerHalf = 5;
constexpr int kVoltageLabelGap = 4;  // between a label's right end and the plot area
constexpr int kTopVolt = 11;
constexpr int kBottomVolt = -6;

// A rounded square marker: grey corner pixels, a black outline rounded at the corners and
// the colour inside.
QImage Marker(QRgb colour) {
  QImage image(kMarkerSize, kMarkerSize, QImage::Format_RGB32);
  image.fill(colour);
  PixelCanvas canvas(image);
  const int last = kMarkerSize - 1;
  canvas.Outline({0, 0, last, last}, ViewRenderer::kBlack);
  for (int x : {0, last})
    for (int y : {0, last}) image.setPixel(x, y, ViewRenderer::kMarkerCorner);
  for (int x : {1, last - 1})
    for (int y : {1, last - 1}) image.setPixel(x, y, ViewRenderer::kBlack);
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
  const PixelRect& plot = l.plotArea;
  const PixelRect& band = RangeBand(scene);
  canvas.Fill(plot.left, plot.top, plot.right, band.top - 1, buttonFace_);
  canvas.Fill(band, kWhite);
  canvas.Fill(plot.left, band.bottom + 1, plot.right, plot.bottom, buttonFace_);

  DrawTimeGrid(image, scene, l.Left(), l.Right());
  DrawVoltageLabels(image, l);
  canvas.Outline(l.graphFrame, kBlack);
  canvas.Outline(l.plotFrame, kBlack);
  DrawVoltageGrid(image, l, l.Left(), l.Right());
  DrawTrace(image, scene, l.Left(), l.Right());
}

void ViewRenderer::DrawColumns(QImage& image, const ViewScene& scene, int x0, int x1) const {
  const ViewLayout& l = *scene.layout;
  x0 = std::max(x0, l.Left());
  x1 = std::min(x1, l.Right());
  PixelCanvas canvas(image);
  DrawTimeGrid(image, scene, x0, x1);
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

void ViewRenderer::DrawTimeGrid(QImage& image, const ViewScene& scene, int x0, int x1) const {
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
    canvas.VLine(x, l.plotArea.top, l.plotArea.bottom, kGrid);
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
