#pragma once

#include <QWidget>
#include <vector>

#include "forms/ParameterFigure.h"
#include "view/ColumnPlot.h"

namespace zel {

// The parameter figure of a creation dialog: a black box, grey dimension and level lines
// with arrowheads, labels in the preview's label font and the dialog's own example curve,
// always in full colours. The figure's units (0 … 1000 across and down) are mapped onto the
// widget's rectangle, which is the figure area of the dialog.
class FigureWidget : public QWidget {
  Q_OBJECT

 public:
  explicit FigureWidget(QWidget* parent = nullptr);

  // Takes the figure and computes its example curve's columns for the current size.
  void SetFigure(const ParameterFigure& figure);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QRect CurvePlot() const;
  void ComputeCurve();

  ParameterFigure figure_;
  std::vector<PreviewColumn> curveColumns_;
};

}  // namespace zel
