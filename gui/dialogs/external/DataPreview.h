#pragma once

#include <QWidget>
#include <cstdint>
#include <vector>

#include "view/ColumnPlot.h"

namespace zel {

// The small preview of the conversion dialog: all external values, already mapped so the
// smallest lands on the bottom row and the largest on the top row, as one blue vertical
// line per pixel column inside a black frame. The widget is the frame.
class DataPreview : public QWidget {
  Q_OBJECT

 public:
  explicit DataPreview(QWidget* parent = nullptr);

  // The inner plot rectangle, one pixel inside the frame.
  QRect PlotRect() const;
  void SetValues(const double* mapped, uint32_t count);
  void ClearValues();
  const std::vector<PreviewColumn>& Columns() const { return columns_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Recompute();

  std::vector<double> values_;
  std::vector<PreviewColumn> columns_;
};

}  // namespace zel
