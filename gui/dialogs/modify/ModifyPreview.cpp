/*
 * Turns the reference copy and the work copy into one column per pixel of the plot rectangle the
 * base class provides, then paints them over the base's scale. The column lists are rebuilt only
 * when traces are set or the work copy changes, so painting just walks them.
 */
#include "gui/dialogs/modify/ModifyPreview.h"

#include <QPainter>

namespace zel {

ModifyPreview::ModifyPreview(QWidget* parent) : PreviewWidget(parent) {}

std::vector<PreviewColumn> ModifyPreview::Columns(const double* samples, uint32_t count) const {
  const QRect plot = PlotRect();
  return ComputePreviewColumns(samples, count, plot.left(), plot.top(), plot.right(),
                               plot.bottom());
}

void ModifyPreview::SetTraces(const double* reference, const double* work, uint32_t count) {
  // Both lists are built from the same count, so the traces line up column for column.
  reference_ = Columns(reference, count);
  work_ = Columns(work, count);
  update();
}

void ModifyPreview::SetWork(const double* work, uint32_t count) {
  work_ = Columns(work, count);
  update();
}

void ModifyPreview::ClearTraces() {
  reference_.clear();
  work_.clear();
  update();
}

void ModifyPreview::paintEvent(QPaintEvent* event) {
  // The base draws the scale only: this preview never hands it a segment.
  PreviewWidget::paintEvent(event);
  // With no work columns, only the scale is drawn.
  if (work_.empty()) return;
  const QRect plot = PlotRect();
  QPainter painter(this);
  painter.setPen(QPen(kReferenceTraceColour, 0));
  // The reference is drawn first as plain vertical lines, so the work trace painted afterwards
  // lies on top of it.
  for (std::size_t i = 0; i < reference_.size(); ++i) {
    const int x = plot.left() + static_cast<int>(i);
    painter.drawLine(x, reference_[i].minY, x, reference_[i].maxY);
  }
  PaintColumns(painter, work_, plot, true);
}

}  // namespace zel
