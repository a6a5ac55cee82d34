#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "forms/DcForm.h"
#include "forms/ExponentialForm.h"
#include "forms/NoiseForm.h"
#include "forms/RampForm.h"
#include "forms/RectangleForm.h"
#include "forms/SineForm.h"
#include "tests/forms/FormBed.h"
#include "view/ColumnPlot.h"

namespace zel {
namespace {

// Where each example curve lies in its rectangle, in figure units: the rows of the first
// and last column and the highest and lowest row reached. The DC runs along the top, the
// ramp climbs from the bottom left to the top right, the exponential rises from -6 V
// towards +11 V, the sine and the rectangle span the whole height.
struct FigureCase {
  std::unique_ptr<SegmentForm> form;
  int firstRow, lastRow, topRow, bottomRow;
};

TEST(ParameterFigureTest, ExampleCurvesFillTheirRectanglesAsDrawn) {
  FormBed bed(10'000'000, 1000);
  std::vector<FigureCase> cases;
  cases.push_back({std::make_unique<DcForm>(bed.inputs), 300, 300, 300, 300});
  cases.push_back({std::make_unique<RampForm>(bed.inputs), 750, 250, 250, 750});
  cases.push_back({std::make_unique<ExponentialForm>(bed.inputs), 649, 203, 203, 650});
  cases.push_back({std::make_unique<SineForm>(bed.inputs), 779, 575, 300, 850});
  cases.push_back({std::make_unique<RectangleForm>(bed.inputs), 719, 552, 300, 720});
  for (const FigureCase& c : cases) {
    SCOPED_TRACE(c.form->Caption());
    ParameterFigure figure;
    ASSERT_TRUE(c.form->BuildFigure(figure));
    ASSERT_EQ(figure.curve.size(), 8500u);
    const ParameterFigure::Rect& r = figure.curveRect;
    const std::vector<PreviewColumn> columns =
        ComputePreviewColumns(figure.curve.data(), 8500, r.left, r.top, r.right, r.bottom);
    EXPECT_EQ(columns.front().lastY, c.firstRow);
    EXPECT_EQ(columns.back().lastY, c.lastRow);
    int top = r.bottom;
    int bottom = r.top;
    for (const PreviewColumn& column : columns) {
      top = std::min(top, column.minY);
      bottom = std::max(bottom, column.maxY);
    }
    EXPECT_EQ(top, c.topRow);
    EXPECT_EQ(bottom, c.bottomRow);
    for (const PreviewColumn& column : columns) EXPECT_EQ(column.marker, 0);
    // The black box comes first, the figure's own lines and labels after it.
    ASSERT_GE(figure.lines.size(), 5u);
    EXPECT_EQ(figure.lines[0].colour, ParameterFigure::kBlack);
    EXPECT_FALSE(figure.labels.empty());
  }
  ParameterFigure none;
  EXPECT_FALSE(NoiseForm(bed.inputs).BuildFigure(none));
}

TEST(ParameterFigureTest, LimitsDropFurtherEntries) {
  ParameterFigure figure;
  for (int i = 0; i < 60; ++i) {
    figure.AddLine(0, i, 10, i);
    figure.AddLabel(0, i, "x", ParameterFigure::kLeftBottom);
  }
  EXPECT_EQ(figure.lines.size(), 50u);
  EXPECT_EQ(figure.labels.size(), 20u);
}

TEST(ParameterFigureTest, FigureUnitsLandInsideTheArea) {
  const int cases[][2] = {{0, 10},   {500, 70}, {1000, 130}, {1100, 130},
                          {-50, 10}, {4, 10},   {5, 11}};
  for (const auto& [unit, pixel] : cases) {
    SCOPED_TRACE(unit);
    EXPECT_EQ(FigureToPixel(10, 130, unit), pixel);
  }
}

}  // namespace
}  // namespace zel
