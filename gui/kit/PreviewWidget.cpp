/*
 * Draws a segment preview: a white plot with a volt grid and labels, with the segment's per-pixel
 * columns on top. SetFrame widens the widget left by kLabelMargin for the labels. FrameRect and
 * PlotRect derive from the widget size, SetSegment fits columns to PlotRect, and paintEvent draws
 * it all.
 */
#include "gui/kit/PreviewWidget.h"

#include <QPainter>
#include <string>

#include "gui/kit/ScaleFont.h"

namespace zel {
namespace {

constexpr int kTopVolt = 11;
constexpr int kBottomVolt = -6;
constexpr int kLabelGap = 4;  // between a label's right end and the plot
constexpr int kLabelHeight = 13;
const QColor kGridColour(200, 200, 200);

// The row of a whole volt on the plot, by the same rule that places the samples.
int VoltRow(const QRect& plot, int volt) {
  // Worked example: with a height of 170, volt 0 lands at top + 110 and volt 10 at top + 10 (110.5
  // - 100, truncated); each volt spans height / 17 rows.
  const int height = plot.bottom() - plot.top();
  return static_cast<int>(plot.top() + height * 0.6470588235294118 + 0.5 -
                          volt * static_cast<double>(height) / 17);
}

// "+10.0V" above 0.1 V, "0.0V" and "-5.0V" otherwise; whole volts only, so no float text.
QString VoltLabel(int volt) {
  const std::string text = (volt > 0 ? "+" : "") + std::to_string(volt) + ".0V";
  return QString::fromStdString(text);
}

}  // namespace

void PaintColumns(QPainter& painter, const std::vector<PreviewColumn>& columns, const QRect& plot,
                  bool current) {
  // Width 0 gives cosmetic one-pixel pens; current picks the full or the pale colours.
  const QPen trace(current ? kTraceColour : kStaleTraceColour, 0);
  const QPen clip(current ? kClipColour : kStaleClipColour, 0);
  int x = plot.left();
  for (const PreviewColumn& column : columns) {
    painter.setPen(trace);
    painter.drawLine(x, column.minY, x, column.maxY);
    if (column.marker != 0) {
      painter.setPen(clip);
      // A marker of 1 puts the dot on the bottom row, any other nonzero value on the top row.
      painter.drawPoint(x, column.marker == 1 ? plot.bottom() : plot.top());
    }
    ++x;
  }
}

PreviewWidget::PreviewWidget(QWidget* parent) : QWidget(parent) {}

void PreviewWidget::SetFrame(const QRect& frame) {
  // The widget reaches kLabelMargin pixels left of the frame so the labels fit, which is why
  // FrameRect starts at x = kLabelMargin.
  setGeometry(frame.adjusted(-kLabelMargin, 0, 0, 0));
  update();
}

QRect PreviewWidget::FrameRect() const {
  return QRect(kLabelMargin, 0, width() - kLabelMargin, height());
}

QRect PreviewWidget::PlotRect() const {
  return FrameRect().adjusted(1, 1, -1, -1);
}

void PreviewWidget::SetSegment(const double* samples, uint32_t count) {
  const QRect plot = PlotRect();
  columns_ =
      ComputePreviewColumns(samples, count, plot.left(), plot.top(), plot.right(), plot.bottom());
  current_ = true;
  update();
}

void PreviewWidget::SetCurrent(bool current) {
  if (current == current_) return;
  current_ = current;
  update();
}

void PreviewWidget::ClearSegment() {
  if (columns_.empty()) return;
  columns_.clear();
  current_ = false;
  update();
}

void PreviewWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect plot = PlotRect();
  painter.fillRect(plot, Qt::white);

  painter.setFont(ScaleFont());
  painter.setPen(Qt::black);
  // Opaque mode fills each label box with the window colour behind the text.
  painter.setBackgroundMode(Qt::OpaqueMode);
  painter.setBackground(palette().window());
  // Labels run from +10 down to -5; the top and bottom rows at +11 and -6 get none.
  for (int volt = kTopVolt - 1; volt > kBottomVolt; --volt) {
    const QString text = VoltLabel(volt);
    const int right = plot.left() - kLabelGap;
    const int width = painter.fontMetrics().horizontalAdvance(text);
    const QRect box(right - width, VoltRow(plot, volt) - kLabelHeight / 2, width, kLabelHeight);
    painter.drawText(box, Qt::AlignRight | Qt::AlignVCenter, text);
  }
  painter.setBackgroundMode(Qt::TransparentMode);

  // A one-pixel pen rectangle covers one more pixel than its size on each axis.
  painter.setPen(QPen(Qt::black, 0));
  painter.drawRect(FrameRect().adjusted(0, 0, -1, -1));

  painter.setPen(QPen(kGridColour, 0));
  for (int volt = kTopVolt; volt >= kBottomVolt; --volt) {
    const int y = VoltRow(plot, volt);
    painter.drawLine(plot.left(), y, plot.right(), y);
  }
  // The black lines are drawn after the grey grid so they cover it on the same rows.
  painter.setPen(QPen(Qt::black, 0));
  for (int volt : {10, 5, 0, -5}) {
    const int y = VoltRow(plot, volt);
    painter.drawLine(plot.left(), y, plot.right(), y);
  }

  if (!columns_.empty()) PaintColumns(painter, columns_, plot, current_);
}

}  // namespace zel
