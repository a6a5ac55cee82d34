/*
 * Produces pictures of the waveform view outside the window. PNG saves the view's raster image as
 * it is. SVG and PDF go through PaintViewVector, which scales a painter into the target and
 * replays the view's layers in PaintScene through VectorCanvas, one filled rectangle per step.
 * SaveViewPicture draws into memory first and only then writes the file through AtomicFileWriter,
 * so a picture that cannot be drawn never touches the file.
 */
#include "gui/view/ViewPicture.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <filesystem>

#include "base/AtomicFileWriter.h"
#include "gui/kit/ScaleFont.h"
#include "gui/view/CTAMView.h"
#include "gui/view/CanvasShapes.h"
#include "gui/view/ViewRenderer.h"
#include "view/ViewGeometry.h"
#include "view/ViewTexts.h"

namespace zel {
namespace {

// Pixels between a voltage label's right end and the plot area's left edge.
constexpr int kVoltageLabelGap = 4;
// The view's pixels are taken at 96 dpi when a page size is given in physical units.
constexpr double kViewDpi = 96.0;

// The view's drawing steps as filled rectangles in image pixels, both edges included, as
// the pixel canvas fills them; a vector device gets each as one shape.
class VectorCanvas : public CanvasShapes<VectorCanvas> {
 public:
  using CanvasShapes::Fill;

  explicit VectorCanvas(QPainter& painter) : painter_(painter) {}

  // Both edges are included, so the width is right - left + 1: Fill(2, 0, 4, 0) becomes a
  // rectangle 3 wide starting at x 2. Reversed edges draw nothing.
  void Fill(int left, int top, int right, int bottom, QRgb colour) {
    if (left > right || top > bottom) return;
    painter_.fillRect(QRectF(left, top, right - left + 1, bottom - top + 1), QColor(colour));
  }
  // Black text on a button-face cell whose last row is bottom - 1, as the view writes it.
  void CellText(const QString& text, int left, int bottom, QRgb background) {
    // The cell is ascent plus descent rows tall and ends at row bottom - 1. The baseline sits
    // descent rows above bottom, so the text fills the cell.
    const QFontMetrics metrics(painter_.font());
    Fill(left, bottom - metrics.ascent() - metrics.descent(),
         left + metrics.horizontalAdvance(text) - 1, bottom - 1, background);
    painter_.setPen(QColor(ViewRenderer::kBlack));
    painter_.drawText(QPointF(left, bottom - metrics.descent()), text);
  }

 private:
  QPainter& painter_;
};

// The layers of the view's image in the order the renderer draws them.
void PaintScene(QPainter& painter, const CTAMView& view) {
  const ViewScene scene = view.Scene();
  const ViewLayout& l = *scene.layout;
  const ColumnArrays& c = *scene.columns;
  const ViewWindow& w = scene.window;
  // The palette colour is forced opaque by setting the alpha byte.
  const QRgb face = QApplication::palette().color(QPalette::Button).rgb() | 0xff000000;
  const int lastColumn = l.width - 1;
  const int lastRow = l.height - 1;
  VectorCanvas canvas(painter);
  painter.setFont(ScaleFont(QFont::PreferDefault));

  canvas.Fill(0, 0, lastColumn, lastRow, ViewRenderer::kBackground);
  // The button-face band runs from the time labels down to the row above the tick band's bottom,
  // which gets a black line.
  canvas.Fill(0, l.timeLabelBand.top, lastColumn, l.tickBand.bottom - 1, face);
  canvas.HLine(0, lastColumn, l.tickBand.bottom, ViewRenderer::kBlack);
  canvas.Fill(l.graphInner, face);
  // An outputRange of 1 selects rangeBand10; any other value selects rangeBand5.
  const PixelRect& band = scene.outputRange == 1 ? l.rangeBand10 : l.rangeBand5;
  canvas.Fill(band, ViewRenderer::kWhite);

  const int64_t s = scene.samplingTime;
  const int64_t step = TimeGridStep(s, w.windowLength);
  // A sampling time of zero gives a step of zero samples instead of dividing by zero.
  const auto stepSamples = static_cast<uint32_t>(s > 0 ? step / s : 0);
  for (uint32_t p : TimeGridPositions(w.windowStart, w.windowLength, stepSamples)) {
    const int x = w.ColumnOfPosition(p);
    if (x < l.Left() || x > l.Right()) continue;
    const QString text = QString::fromStdString(TimeLabelText(int64_t{p} * s, scene.timeUnit));
    // Labels are centred on their grid column: x 300 with a text width of 41 starts at 280.
    canvas.CellText(text, x - QFontMetrics(painter.font()).horizontalAdvance(text) / 2,
                    ViewRenderer::kTimeLabelBottom, face);
    canvas.VLine(x, l.tickBand.top, l.tickBand.bottom, ViewRenderer::kBlack);
    canvas.VLine(x, l.plotArea.top, l.plotArea.bottom, ViewRenderer::kGrid);
  }
  const QFontMetrics metrics(painter.font());
  const int labelRight = l.plotArea.left - kVoltageLabelGap;
  // Labels cover 10 down to -5. The grid lines below cover 11 down to -6 in grey, and the lines at
  // 10, 5, 0 and -5 are drawn again in black over them.
  for (int volts = 10; volts >= -5; --volts) {
    const QString text = QString::fromStdString(VoltageLabelText(volts));
    canvas.CellText(text, labelRight - metrics.horizontalAdvance(text),
                    l.VoltageRow(volts) + painter.font().pixelSize() / 2, face);
  }
  canvas.Outline(l.graphFrame, ViewRenderer::kBlack);
  canvas.Outline(l.plotFrame, ViewRenderer::kBlack);
  for (int volts = 11; volts >= -6; --volts)
    canvas.HLine(l.Left(), l.Right(), l.VoltageRow(volts), ViewRenderer::kGrid);
  for (int volts : {10, 5, 0, -5})
    canvas.HLine(l.Left(), l.Right(), l.VoltageRow(volts), ViewRenderer::kBlack);

  // The trace as one path, so that a vector file holds it as one shape.
  QPainterPath trace;
  // Each column's trace is a rectangle one pixel wide from minY to maxY inclusive. The loop stops
  // at the column count or the plot's right edge, whichever comes first.
  for (int i = 0; i < c.count && l.Left() + i <= l.Right(); ++i)
    trace.addRect(QRectF(l.Left() + i, c.minY[i], 1, c.maxY[i] - c.minY[i] + 1));
  painter.fillPath(trace, QColor(ViewRenderer::kTrace));
  for (int i = 0; i < c.count && l.Left() + i <= l.Right(); ++i) {
    const int x = l.Left() + i;
    // Clip dots are drawn after the trace so they stay on top of it.
    if (c.clip[i] == kBelowScale)
      canvas.VLine(x, l.plotArea.bottom, l.plotArea.bottom, ViewRenderer::kClipDot);
    if (c.clip[i] == kAboveScale)
      canvas.VLine(x, l.plotArea.top, l.plotArea.top, ViewRenderer::kClipDot);
  }

  // The time mark is drawn only when set and visible. The cursor is always drawn, and last, so it
  // covers the mark where they meet.
  if (view.TimeMarkSet() && view.IsVisible(view.TimeMarkPos())) {
    const int x = w.ColumnOfPosition(view.TimeMarkPos());
    canvas.VLine(x, ViewRenderer::kTimeMarkLineTop, l.plotArea.bottom, ViewRenderer::kTimeMark);
    canvas.Marker(x - kMarkerHalf, l.timeMarkMarkerBand.top, ViewRenderer::kTimeMark);
  }
  const int cursor = w.ColumnOfPosition(view.CursorPos());
  canvas.VLine(cursor, ViewRenderer::kCursorLineTop, l.plotArea.bottom, ViewRenderer::kCursor);
  canvas.Marker(cursor - kMarkerHalf, l.cursorMarkerBand.top, ViewRenderer::kCursor);
}

}  // namespace

PictureFormat PictureFormatOf(const QString& path) {
  // Lower-casing lets "PNG" match; a path without an extension gives Unknown.
  const QString suffix = QFileInfo(path).suffix().toLower();
  if (suffix == QStringLiteral("png")) return PictureFormat::Png;
  if (suffix == QStringLiteral("svg")) return PictureFormat::Svg;
  if (suffix == QStringLiteral("pdf")) return PictureFormat::Pdf;
  return PictureFormat::Unknown;
}

void PaintViewVector(QPainter& painter, const CTAMView& view, const QRectF& target) {
  const QImage& image = view.Image();
  if (image.isNull() || target.isEmpty()) return;
  // The fit keeps proportions: an 800×400 image in a 400×400 target becomes 400×200, a scale of
  // 0.5 both ways.
  const QSizeF fitted = QSizeF(image.size()).scaled(target.size(), Qt::KeepAspectRatio);
  painter.save();
  painter.translate(target.topLeft());
  painter.scale(fitted.width() / image.width(), fitted.height() / image.height());
  // The clip is set after the transform, so it is given in image pixels. save and restore return
  // the caller's painter unchanged.
  painter.setClipRect(QRectF(0, 0, image.width(), image.height()));
  PaintScene(painter, view);
  painter.restore();
}

bool WriteViewPicture(const CTAMView& view, PictureFormat format, QIODevice& device) {
  const QImage& image = view.Image();
  if (image.isNull()) return false;
  const QRectF whole(0, 0, image.width(), image.height());
  switch (format) {
    case PictureFormat::Png:
      return image.save(&device, "PNG");
    case PictureFormat::Svg: {
      QSvgGenerator svg;
      svg.setOutputDevice(&device);
      svg.setSize(image.size());
      svg.setViewBox(whole);
      svg.setResolution(static_cast<int>(kViewDpi));
      svg.setTitle(QStringLiteral("ZEL"));
      QPainter painter(&svg);
      PaintViewVector(painter, view, whole);
      // end() reports whether the painting on the device succeeded, so its result becomes the
      // function's result.
      return painter.end();
    }
    case PictureFormat::Pdf: {
      QPdfWriter pdf(&device);
      pdf.setTitle(QStringLiteral("ZEL"));
      pdf.setCreator(QStringLiteral("ZEL"));
      pdf.setResolution(static_cast<int>(kViewDpi));
      // The page is the image size in points at 96 dpi: 960 pixels become 720 points. With zero
      // margins, the page matches the picture.
      pdf.setPageSize(
          QPageSize(QSizeF(image.width() * 72.0 / kViewDpi, image.height() * 72.0 / kViewDpi),
                    QPageSize::Point, QString(), QPageSize::ExactMatch));
      pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
      QPainter painter(&pdf);
      PaintViewVector(painter, view, whole);
      return painter.end();
    }
    case PictureFormat::Unknown:
      break;
  }
  return false;
}

bool SaveViewPicture(const CTAMView& view, const QString& path, QString& error) {
  const PictureFormat format = PictureFormatOf(path);
  // The checks run cheapest first: the extension, then the image, then drawing, and the file is
  // opened last.
  if (format == PictureFormat::Unknown) {
    error = QStringLiteral("the picture is .png, .svg or .pdf");
    return false;
  }
  if (view.Image().isNull()) {
    error = QStringLiteral("no waveform is shown");
    return false;
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!WriteViewPicture(view, format, buffer)) {
    error = QStringLiteral("the picture could not be drawn");
    return false;
  }
  // Through the one file writer: what is not a regular file is refused, links and modes kept.
  AtomicFileWriter file(std::filesystem::path(QFile::encodeName(path).toStdString()));
  if (!file.Open()) {
    error = QStringLiteral("not a regular file that may be written");
    return false;
  }
  // Commit runs only if Write succeeded, because of the short-circuit.
  if (!(file.Write(bytes.constData(), static_cast<std::size_t>(bytes.size())) && file.Commit())) {
    error = QStringLiteral("the file could not be written");
    return false;
  }
  return true;
}

}  // namespace zel
