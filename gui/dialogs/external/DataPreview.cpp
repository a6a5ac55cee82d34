#include "gui/dialogs/external/DataPreview.h"

#include <QPainter>

#include "gui/kit/PreviewWidget.h"

namespace zel {

DataPreview::DataPreview(QWidget* parent) : QWidget(parent) {}

QRect DataPreview::PlotRect() const {
  return rect().adjusted(1, 1, -1, -1);
}

void DataPreview::SetValues(const double* mapped, uint32_t count) {
  values_.assign(mapped, mapped + count);
  Recompute();
}

void DataPreview::Recompute() {
  const QRect plot = PlotRect();
  columns_ = ComputePreviewColumns(values_.data(), static_cast<uint32_t>(values_.size()),
                                   plot.left(), plot.top(), plot.right(), plot.bottom());
  update();
}

void DataPreview::ClearValues() {
  values_.clear();
  columns_.clear();
  update();
}

void DataPreview::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Recompute();
}

void DataPreview::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect plot = PlotRect();
  painter.fillRect(plot, Qt::white);
  painter.setPen(QPen(Qt::black, 0));
  // drawRect with a one-pixel pen covers one pixel more each way than its size.
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
  // The mapped values never leave the scale, so no clip dots appear.
  PaintColumns(painter, columns_, plot, true);
}

}  // namespace zel
