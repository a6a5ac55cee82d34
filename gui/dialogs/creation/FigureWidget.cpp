/*
 * Paints a creation dialog's parameter figure: lines with optional pixel arrowheads, opaque labels
 * and an example curve drawn as preview columns. Figure coordinates go through FigureToPixel over
 * the widget's width and height minus one. The curve's columns depend on the widget size. They are
 * recomputed whenever the figure is set or the widget is resized, and paintEvent only draws the
 * cached columns.
 */
#include "gui/dialogs/creation/FigureWidget.h"

#include <QPainter>

#include "gui/kit/PreviewWidget.h"
#include "gui/kit/ScaleFont.h"

namespace zel {
namespace {

const QColor kGrey(160, 160, 160);
constexpr int kLabelHalfHeight = 6;

// The arrowhead's eight pixels: one to each side of the line 2 and 3 pixels from the tip,
// two to each side 4 and 5 pixels from it. (dx, dy) points from the tip along the line.
void PaintArrowhead(QPainter& painter, QPoint tip, int dx, int dy) {
  // Example: tip (10,10) and (dx,dy) = (1,0) give points at x 12 and 13 with y 9 and 11, then at x
  // 14 and 15 with y 8 and 12. Callers pass only one nonzero step.
  for (int distance = 2; distance <= 5; ++distance) {
    const int side = distance <= 3 ? 1 : 2;
    const QPoint along(tip.x() + dx * distance, tip.y() + dy * distance);
    // Sideways is across the line: x for a vertical line, y for a horizontal one.
    const QPoint across(dy != 0 ? side : 0, dx != 0 ? side : 0);
    painter.drawPoint(along + across);
    painter.drawPoint(along - across);
  }
}

// Gives -1, 0 or 1, so a line of any length becomes a one-pixel step.
int Sign(int value) {
  return (value > 0) - (value < 0);
}

}  // namespace

FigureWidget::FigureWidget(QWidget* parent) : QWidget(parent) {}

void FigureWidget::SetFigure(const ParameterFigure& figure) {
  figure_ = figure;
  ComputeCurve();
  update();
}

// Uses the same mapping as paintEvent, so the curve lands inside the figure's drawn box.
QRect FigureWidget::CurvePlot() const {
  const ParameterFigure::Rect& r = figure_.curveRect;
  const int right = width() - 1;
  const int bottom = height() - 1;
  // Narrowed by one pixel on each side so the trace stays off the box's vertical lines.
  return QRect(QPoint(FigureToPixel(0, right, r.left) + 1, FigureToPixel(0, bottom, r.top)),
               QPoint(FigureToPixel(0, right, r.right) - 1, FigureToPixel(0, bottom, r.bottom)));
}

void FigureWidget::ComputeCurve() {
  const QRect plot = CurvePlot();
  // An empty curve passes size zero.
  curveColumns_ =
      ComputePreviewColumns(figure_.curve.data(), static_cast<uint32_t>(figure_.curve.size()),
                            plot.left(), plot.top(), plot.right(), plot.bottom());
}

// The cached columns are in pixels, so a new size makes them stale.
void FigureWidget::resizeEvent(QResizeEvent*) {
  ComputeCurve();
}

void FigureWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const int right = width() - 1;
  const int bottom = height() - 1;
  // Maps a figure point to a pixel. The widget's last row and column are used as the far ends.
  auto at = [&](int x, int y) {
    return QPoint(FigureToPixel(0, right, x), FigureToPixel(0, bottom, y));
  };

  for (const ParameterFigure::Line& line : figure_.lines) {
    // A pen width of 0 draws a one-pixel line whatever the painter's scale.
    painter.setPen(QPen(line.colour == ParameterFigure::kBlack ? QColor(Qt::black) : kGrey, 0));
    const QPoint first = at(line.x1, line.y1);
    const QPoint second = at(line.x2, line.y2);
    painter.drawLine(first, second);
    // These steps point from the first end towards the second.
    const int dx = Sign(second.x() - first.x());
    const int dy = Sign(second.y() - first.y());
    const int style = line.endStyle;
    const bool vertical = style == ParameterFigure::kArrowFirstV ||
                          style == ParameterFigure::kArrowSecondV ||
                          style == ParameterFigure::kArrowsV;
    const bool horizontal = style == ParameterFigure::kArrowFirstH ||
                            style == ParameterFigure::kArrowSecondH ||
                            style == ParameterFigure::kArrowsH;
    if (!vertical && !horizontal) continue;
    const bool atFirst = style == ParameterFigure::kArrowFirstV ||
                         style == ParameterFigure::kArrowFirstH ||
                         style == ParameterFigure::kArrowsV || style == ParameterFigure::kArrowsH;
    const bool atSecond = style == ParameterFigure::kArrowSecondV ||
                          style == ParameterFigure::kArrowSecondH ||
                          style == ParameterFigure::kArrowsV || style == ParameterFigure::kArrowsH;
    // An arrowhead opens along the line's own axis, whatever small slope it has.
    const int ax = horizontal ? (dx != 0 ? dx : 1) : 0;
    const int ay = vertical ? (dy != 0 ? dy : 1) : 0;
    if (atFirst) PaintArrowhead(painter, first, ax, ay);
    // The step is negated at the second end, so both heads open back along the line from their
    // tips.
    if (atSecond) PaintArrowhead(painter, second, -ax, -ay);
  }

  painter.setFont(ScaleFont());
  painter.setPen(Qt::black);
  // The opaque window-colour background blanks the lines under each label's text.
  painter.setBackgroundMode(Qt::OpaqueMode);
  painter.setBackground(palette().window());
  for (const ParameterFigure::Label& label : figure_.labels) {
    const QString text = QString::fromStdString(label.text);
    const QPoint point = at(label.x, label.y);
    const int width = painter.fontMetrics().horizontalAdvance(text);
    const int boxBottom = point.y() + kLabelHalfHeight;
    int left = point.x();
    // Default alignment starts the text at the point. Right alignment ends it there, and centre
    // alignment centres it there.
    if (label.alignment == ParameterFigure::kRightBottom) left -= width;
    if (label.alignment == ParameterFigure::kCentreBottom) left -= width / 2;
    // Example: a point at y 100 gives a box bottom of 106 and a height of 13, from y 93 to 106,
    // with the text bottom-aligned in it.
    const QRect box(left, boxBottom - 2 * kLabelHalfHeight - 1, width, 2 * kLabelHalfHeight + 1);
    painter.drawText(box, Qt::AlignLeft | Qt::AlignBottom, text);
  }
  // Restored so the curve's columns are not drawn on a filled background.
  painter.setBackgroundMode(Qt::TransparentMode);

  // The curve is painted last, over the lines and labels.
  PaintColumns(painter, curveColumns_, CurvePlot(), true);
}

}  // namespace zel
