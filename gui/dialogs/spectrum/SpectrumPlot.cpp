/*
 * Draws a magnitude spectrum into any QPainter area, both for the spectrum window's widget and for
 * PNG export. SpectrumScale maps frequency and level to pixels and back. DrawSpectrum uses it to
 * lay out the grid, the decimated trace, the peak ring and the hover line, and WriteSpectrumPng
 * runs the same drawing into an image. SpectrumPlotWidget keeps a pointer to a spectrum it does
 * not own, repaints on SetSpectrum, and turns mouse positions into bins through a fresh
 * SpectrumScale, reporting each change through onHover.
 */
#include "gui/dialogs/spectrum/SpectrumPlot.h"

#include <QBuffer>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <vector>

#include "base/AtomicFileWriter.h"

namespace zel {

namespace {

// Room around the plot rectangle for the level labels on the left and the frequency labels below;
// SpectrumPlotRect and the label boxes both depend on these.
constexpr int kLeftMargin = 64;
constexpr int kRightMargin = 32;
constexpr int kTopMargin = 14;
constexpr int kBottomMargin = 28;

const QColor kGrid(200, 200, 200);
const QColor kMinorGrid(230, 230, 230);
const QColor kTrace(0, 0, 255);
const QColor kPeak(220, 0, 0);
const QColor kHover(120, 120, 120);

// A step of 1, 2 or 5 times a power of ten that cuts the span into about eight parts.
double NiceStep(double span) {
  // Example: a span of 22050 Hz gives rough 2756.25 and decade 1000; 1000 and 2000 fall short, so
  // the step is 5000 and lines fall at 0, 5 k, 10 k, 15 k and 20 k Hz.
  const double rough = span / 8;
  const double decade = std::pow(10.0, std::floor(std::log10(rough)));
  for (double m : {1.0, 2.0, 5.0})
    if (m * decade >= rough) return m * decade;
  return 10 * decade;
}

void DrawLabel(QPainter& p, const QRectF& box, Qt::Alignment alignment, const QString& text) {
  p.setPen(Qt::black);
  p.drawText(box, alignment, text);
}

}  // namespace

QString FrequencyText(double hertz) {
  // Example: 12500 Hz is at least 1e3, so it prints as 12.5 kHz; 'g' with six digits drops
  // trailing zeros.
  if (hertz >= 1e6) return QString::number(hertz / 1e6, 'g', 6) + QStringLiteral(" MHz");
  if (hertz >= 1e3) return QString::number(hertz / 1e3, 'g', 6) + QStringLiteral(" kHz");
  return QString::number(hertz, 'g', 6) + QStringLiteral(" Hz");
}

QString LevelText(double db) {
  // The negated less-than sends NaN levels here too, along with levels at or above the ceiling;
  // both show as the ceiling marked as overflow.
  if (!(db < kSpectrumCeilingDb))
    return QString::number(kSpectrumCeilingDb, 'f', 0) + QStringLiteral(" dB 以上（桁あふれ）");
  return QString::number(db, 'f', 2) + QStringLiteral(" dB");
}

SpectrumScale::SpectrumScale(const Spectrum& spectrum, const QRect& plot, bool logAxis)
    : spectrum_(spectrum), plot_(plot), log_(logAxis && spectrum.level.size() > 2) {
  const std::size_t bins = spectrum.level.size();
  // A single bin has no span of its own, so the top becomes its bin width or at least 1 Hz, which
  // keeps high_ above low_ = 0 on the linear axis.
  high_ = bins > 1 ? spectrum.Frequency(bins - 1) : std::max(spectrum.binWidth, 1.0);
  // The log axis starts at the bin width because 0 Hz has no logarithm.
  low_ = log_ ? spectrum.binWidth : 0.0;
  // The axis stays between the floor and the ceiling whatever the levels hold, so every
  // loop over it is bounded.
  double highest = kSpectrumFloorDb;
  for (const double level : spectrum.level)
    if (level > highest) highest = std::min(level, kSpectrumCeilingDb);
  // Rounds up to the next 20 dB step: a highest level of -3.01 dB gives a top of 0 dB and a bottom
  // of -160 dB, and 12 dB gives a top of 20 dB.
  top_ = kStepDb * std::ceil(highest / kStepDb);
}

double SpectrumScale::X(double frequency) const {
  // The last pixel column is left + width - 1, so low_ lands on the left edge and high_ on the
  // right one.
  const double width = plot_.width() - 1;
  if (log_) {
    // Frequencies below the first bin, 0 Hz among them, land on the left edge instead of producing
    // an infinite logarithm.
    const double f = std::max(frequency, low_);
    return plot_.left() + width * std::log10(f / low_) / std::log10(high_ / low_);
  }
  return plot_.left() + width * (frequency - low_) / (high_ - low_);
}

double SpectrumScale::Y(double db) const {
  // Levels beyond the axis are pinned to its top or bottom edge rather than drawn outside the
  // plot.
  const double clamped = std::clamp(db, BottomDb(), TopDb());
  return plot_.top() + (plot_.height() - 1) * (TopDb() - clamped) / kRangeDb;
}

double SpectrumScale::FrequencyAt(double x) const {
  // The inverse of X; positions outside the plot are clamped to its ends.
  const double part = std::clamp((x - plot_.left()) / (plot_.width() - 1), 0.0, 1.0);
  if (log_) return low_ * std::pow(high_ / low_, part);
  return low_ + part * (high_ - low_);
}

std::optional<std::size_t> SpectrumScale::BinAt(double x) const {
  const std::size_t bins = spectrum_.level.size();
  if (bins == 0 || spectrum_.binWidth <= 0) return std::nullopt;
  // Takes the nearest bin by frequency, then clamps it to the last bin for columns past the end.
  const double bin = std::round(FrequencyAt(x) / spectrum_.binWidth);
  return static_cast<std::size_t>(std::clamp(bin, 0.0, static_cast<double>(bins - 1)));
}

QRect SpectrumPlotRect(const QRect& area) {
  return area.adjusted(kLeftMargin, kTopMargin, -kRightMargin, -kBottomMargin);
}

void DrawSpectrum(QPainter& p, const QRect& area, const Spectrum& spectrum, bool logAxis,
                  std::optional<std::size_t> hoveredBin, const QString& emptyText) {
  const QRect plot = SpectrumPlotRect(area);
  p.fillRect(plot, Qt::white);
  // Without levels only the frame and the empty text are drawn.
  if (spectrum.level.empty()) {
    p.setPen(Qt::black);
    p.drawRect(plot.adjusted(0, 0, -1, -1));
    DrawLabel(p, plot, Qt::AlignCenter, emptyText);
    return;
  }
  const SpectrumScale scale(spectrum, plot, logAxis);
  const QFontMetrics metrics = p.fontMetrics();
  const double textHeight = metrics.height();

  // Level grid and labels every 20 dB.
  for (int step = 0; step * SpectrumScale::kStepDb <= SpectrumScale::kRangeDb; ++step) {
    // Nine lines, from the top (step 0) down to top - 160 dB (step 8).
    const double db = scale.TopDb() - step * SpectrumScale::kStepDb;
    const double y = scale.Y(db);
    p.setPen(kGrid);
    p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
    // The label box fills the left margin less 6 px and is centred vertically on its line.
    DrawLabel(p, QRectF(area.left(), y - textHeight / 2, kLeftMargin - 6, textHeight),
              Qt::AlignRight | Qt::AlignVCenter, QString::number(db, 'f', 0) + " dB");
  }
  // Frequency grid: decades (with 2 … 9 lightly) on the log axis, even steps on the linear.
  const double labelTop = plot.bottom() + 4;
  const auto frequencyLine = [&](double f, bool labelled) {
    const double x = scale.X(f);
    p.setPen(labelled ? kGrid : kMinorGrid);
    p.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
    if (labelled)
      DrawLabel(p, QRectF(x - 50, labelTop, 100, textHeight), Qt::AlignHCenter | Qt::AlignTop,
                FrequencyText(f));
  };
  if (scale.LogAxis()) {
    // Covers decades from the one below the low end to the one above the high end; the range test
    // below keeps only lines inside the axis. Example: low 10.77 Hz and high 22050 Hz give decades
    // 1 to 5, with labelled lines at 100 Hz, 1 kHz and 10 kHz.
    const int first = static_cast<int>(std::floor(std::log10(scale.LowFrequency())));
    const int last = static_cast<int>(std::ceil(std::log10(scale.HighFrequency())));
    for (int decade = first; decade <= last; ++decade) {
      for (int m = 1; m <= 9; ++m) {
        const double f = m * std::pow(10.0, decade);
        // The 1e-9 relative tolerance keeps a line that falls exactly on an axis end despite
        // rounding.
        if (f >= scale.LowFrequency() * (1 - 1e-9) && f <= scale.HighFrequency() * (1 + 1e-9))
          frequencyLine(f, m == 1);
      }
    }
  } else {
    // The linear axis starts at 0 Hz, so the step is sized for the whole high frequency.
    const double step = NiceStep(scale.HighFrequency());
    for (int i = 0; i * step <= scale.HighFrequency() * (1 + 1e-9); ++i)
      frequencyLine(i * step, true);
  }

  // The trace: the highest level of each pixel column's bins, the columns joined.
  const int columns = plot.width();
  // Minus infinity marks columns that receive no bin.
  std::vector<double> columnLevel(columns, -std::numeric_limits<double>::infinity());
  // On the log axis bin 0 lies at 0 Hz, off the axis, so it is left out.
  const std::size_t firstBin = scale.LogAxis() ? 1 : 0;
  for (std::size_t k = firstBin; k < spectrum.level.size(); ++k) {
    const int column =
        std::clamp(static_cast<int>(scale.X(spectrum.Frequency(k))) - plot.left(), 0, columns - 1);
    columnLevel[column] = std::max(
        columnLevel[column], std::clamp(spectrum.level[k], kSpectrumFloorDb, kSpectrumCeilingDb));
  }
  QPolygonF trace;
  for (int c = 0; c < columns; ++c) {
    // Empty columns are skipped, so the line joins the nearest filled columns; on the log axis the
    // low bins lie far apart.
    if (std::isinf(columnLevel[c])) continue;
    trace << QPointF(plot.left() + c, scale.Y(columnLevel[c]));
  }
  p.save();
  // Clipping keeps the trace, hover line and peak ring inside the plot. The save and restore
  // around it drop the clip, pen, brush and antialiasing before the frame is drawn.
  p.setClipRect(plot);
  p.setPen(QPen(kTrace, 1));
  // A polyline needs two points, so a lone filled column is drawn as a point.
  if (trace.size() == 1)
    p.drawPoint(trace.front());
  else
    p.drawPolyline(trace);
  // The range check skips a bin index that lies beyond this spectrum's levels.
  if (hoveredBin && *hoveredBin < spectrum.level.size()) {
    const double x = scale.X(spectrum.Frequency(*hoveredBin));
    p.setPen(QPen(kHover, 1, Qt::DashLine));
    p.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
  }
  if (const std::optional<SpectrumPeak> peak = LargestPeak(spectrum)) {
    // A peak at bin 0 has no place on the log axis and gets no ring.
    if (!(scale.LogAxis() && peak->bin == 0)) {
      p.setRenderHint(QPainter::Antialiasing);
      p.setPen(QPen(kPeak, 1.5));
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(QPointF(scale.X(peak->frequency), scale.Y(peak->level)), 4, 4);
    }
  }
  p.restore();
  p.setPen(Qt::black);
  // Shrunk by one pixel so that the 1-px frame lies on the plot's last row and column.
  p.drawRect(plot.adjusted(0, 0, -1, -1));
}

bool WriteSpectrumPng(const Spectrum& spectrum, bool logAxis, int width, int height,
                      const std::string& path, std::string& error) {
  QImage image(width, height, QImage::Format_RGB32);
  // The margins outside the plot keep this light grey; DrawSpectrum fills the plot itself white.
  image.fill(QColor(240, 240, 240));
  {
    // The painter lives in its own block so that it has finished before the image is encoded.
    QPainter p(&image);
    DrawSpectrum(p, image.rect(), spectrum, logAxis, std::nullopt, QString());
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // The image is encoded into memory first, so the file is written in a single step.
  image.save(&buffer, "PNG");
  // The old file is replaced only once the new one is complete.
  AtomicFileWriter writer(path);
  if (!(writer.Open() && writer.Write(bytes.constData(), bytes.size()) && writer.Commit())) {
    // error is set only on failure; on success it is left untouched.
    error = "cannot write " + path;
    return false;
  }
  return true;
}

SpectrumPlotWidget::SpectrumPlotWidget(QWidget* parent) : QWidget(parent) {
  // Mouse tracking delivers moves without a pressed button, which the hover readout needs.
  setMouseTracking(true);
  setMinimumSize(320, 200);
}

void SpectrumPlotWidget::SetSpectrum(const Spectrum* spectrum, bool logAxis,
                                     const QString& emptyText) {
  // Only the pointer is kept, so the caller must keep the spectrum alive while it is shown.
  spectrum_ = spectrum;
  log_ = logAxis;
  emptyText_ = emptyText;
  // A hovered bin belongs to the previous spectrum, so it is cleared; onHover is not called here.
  hovered_.reset();
  update();
}

void SpectrumPlotWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // A null spectrum is drawn as this empty one, which shows the empty text.
  static const Spectrum kNone;
  DrawSpectrum(p, rect(), spectrum_ ? *spectrum_ : kNone, log_, hovered_, emptyText_);
}

void SpectrumPlotWidget::mouseMoveEvent(QMouseEvent* event) {
  const QRect plot = SpectrumPlotRect(rect());
  // Outside the plot rectangle, or without a spectrum, nothing is hovered.
  if (spectrum_ == nullptr || !plot.contains(event->position().toPoint())) {
    Hover(std::nullopt);
    return;
  }
  Hover(SpectrumScale(*spectrum_, plot, log_).BinAt(event->position().x()));
}

void SpectrumPlotWidget::leaveEvent(QEvent*) {
  Hover(std::nullopt);
}

void SpectrumPlotWidget::Hover(std::optional<std::size_t> bin) {
  // Repeated moves within one bin cause neither a repaint nor an onHover call.
  if (bin == hovered_) return;
  hovered_ = bin;
  update();
  if (onHover) onHover(bin);
}

}  // namespace zel
