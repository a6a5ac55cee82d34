// The column reduction behind the view's trace and the dialogs' previews: samples onto
// pixel columns, clip marks, gaps.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "view/ColumnPlot.h"

namespace zel {
namespace {

// A plot with rows 0 … 170: ten rows per volt, +11 V on row 0, 0 V on 110, -6 V on 170.
constexpr int kViewTop = 0;
constexpr int kViewBottom = 170;

struct Column {
  int last, min, max, clip;
  bool operator==(const Column&) const = default;
};

void PrintTo(const Column& c, std::ostream* os) {
  *os << "{" << c.last << ", " << c.min << ", " << c.max << ", " << c.clip << "}";
}

std::vector<Column> Plot(const std::vector<double>& samples, int columns) {
  ColumnArrays a;
  PlotColumns(samples.data(), static_cast<uint32_t>(samples.size()), columns, kViewTop, kViewBottom,
              a);
  std::vector<Column> out;
  for (int i = 0; i < a.count; ++i) out.push_back({a.lastY[i], a.minY[i], a.maxY[i], a.clip[i]});
  return out;
}

// Fewer samples than columns: the columns between samples repeat the previous last row,
// and each sample's column reaches back to it, so the trace shows steps.
TEST(ColumnPlotTest, FewerSamplesThanColumnsMakeSteps) {
  EXPECT_EQ(Plot({0, 1, 2, 3}, 8), (std::vector<Column>{{110, 110, 110, 0},
                                                        {110, 110, 110, 0},
                                                        {100, 100, 110, 0},
                                                        {100, 100, 100, 0},
                                                        {90, 90, 100, 0},
                                                        {90, 90, 90, 0},
                                                        {80, 80, 90, 0},
                                                        {80, 80, 80, 0}}));
}

// More samples than columns: each column spans its samples and reaches the previous
// column's last row; the last samples round past the end and stay in the last column.
TEST(ColumnPlotTest, ManySamplesSpanTheirColumn) {
  EXPECT_EQ(Plot({0, 5, -1, 2, 3, 4, 1, 0.5}, 2),
            (std::vector<Column>{{60, 60, 110, 0}, {105, 60, 120, 0}}));
}

TEST(ColumnPlotTest, ValuesBeyondTheScaleAreDrawnOnItsEdgeAndMarked) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    const char* name;
    double value;
    int row, clip;
  } cases[] = {
      {"in scale", 1.0, 100, kInScale},
      {"-6 V exactly", -6.0, 170, kInScale},
      {"+11 V exactly", 11.0, 0, kInScale},
      {"below", -7.0, 170, kBelowScale},
      {"above", 12.0, 0, kAboveScale},
      {"-inf", -inf, 170, kBelowScale},
      {"+inf", inf, 0, kAboveScale},
      {"NaN", std::numeric_limits<double>::quiet_NaN(), 170, kBelowScale},
  };
  for (const auto& c : cases) {
    // The gap column after the sample repeats its row and its mark.
    EXPECT_EQ(Plot({c.value}, 2),
              (std::vector<Column>{{c.row, c.row, c.row, c.clip}, {c.row, c.row, c.row, c.clip}}))
        << c.name;
  }
}

// A column keeps the mark of its last sample beyond the scale.
TEST(ColumnPlotTest, MarkOfTheLastClippedSampleStays) {
  EXPECT_EQ(Plot({20, 0}, 1), (std::vector<Column>{{110, 0, 110, kAboveScale}}));
  EXPECT_EQ(Plot({20, -20, 0}, 1), (std::vector<Column>{{110, 0, 170, kBelowScale}}));
  EXPECT_EQ(Plot({-20, 20, 0}, 1), (std::vector<Column>{{110, 0, 170, kAboveScale}}));
}

TEST(ColumnPlotTest, ColumnCountIsCapped) {
  EXPECT_EQ(int(Plot({0}, kMaxPlotColumns + 10).size()), kMaxPlotColumns);
  EXPECT_EQ(int(Plot({0}, 0).size()), 0);
}

// A plot 10 columns wide and 17 rows high: one row per volt, +11 V on row 0, 0 V on row 11,
// -6 V on row 17.
constexpr int kLeft = 0, kTop = 0, kRight = 9, kBottom = 17;

struct Expected {
  int lastY, minY, maxY, marker;
};

void ExpectColumns(const std::vector<PreviewColumn>& columns, const std::vector<Expected>& want) {
  ASSERT_EQ(columns.size(), want.size());
  for (size_t c = 0; c < want.size(); ++c) {
    SCOPED_TRACE(c);
    EXPECT_EQ(columns[c].lastY, want[c].lastY);
    EXPECT_EQ(columns[c].minY, want[c].minY);
    EXPECT_EQ(columns[c].maxY, want[c].maxY);
    EXPECT_EQ(columns[c].marker, want[c].marker);
  }
}

TEST(PreviewColumnsTest, FewSamplesRepeatIntoEmptyColumnsAndClipWithMarkers) {
  const std::vector<double> samples = {0.0, 20.0, -20.0, 1.0, 11.0};
  ExpectColumns(ComputePreviewColumns(samples.data(), 5, kLeft, kTop, kRight, kBottom),
                {{11, 11, 11, 0},
                 {11, 11, 11, 0},  // not reached: the column before
                 {0, 0, 11, 2},    // above +11 V: top row, joined to the left
                 {0, 0, 0, 2},
                 {17, 0, 17, 1},  // below -6 V: bottom row
                 {17, 17, 17, 1},
                 {10, 10, 17, 0},
                 {10, 10, 10, 0},
                 {0, 0, 10, 0},
                 {0, 0, 0, 0}});
}

TEST(PreviewColumnsTest, ManySamplesShareColumnsAndTheOverflowGoesToTheLast) {
  std::vector<double> samples(20, 0.0);
  samples[17] = 5.0;  // columns 9, 9 and, past the last, 9 again
  samples[18] = -5.0;
  samples[19] = 1.0;
  const std::vector<PreviewColumn> columns =
      ComputePreviewColumns(samples.data(), 20, kLeft, kTop, kRight, kBottom);
  ASSERT_EQ(columns.size(), 10u);
  EXPECT_EQ(columns[9].lastY, 10);
  EXPECT_EQ(columns[9].minY, 6);
  EXPECT_EQ(columns[9].maxY, 16);
  EXPECT_EQ(columns[8].minY, 11);
  EXPECT_EQ(columns[8].maxY, 11);
}

// The previews draw a NaN sample as the view does: on the bottom row, marked below.
TEST(PreviewColumnsTest, NaNIsDrawnOnTheBottomRowAsInTheView) {
  const std::vector<double> samples = {0.0, std::numeric_limits<double>::quiet_NaN()};
  ExpectColumns(ComputePreviewColumns(samples.data(), 2, kLeft, kTop, 3, kBottom),
                {{11, 11, 11, 0}, {11, 11, 11, 0}, {17, 11, 17, 1}, {17, 17, 17, 1}});
}

TEST(PreviewColumnsTest, NothingForAnEmptyPlotOrNoSamples) {
  const double sample = 1.0;
  EXPECT_TRUE(ComputePreviewColumns(&sample, 0, kLeft, kTop, kRight, kBottom).empty());
  EXPECT_TRUE(ComputePreviewColumns(&sample, 1, 5, kTop, 4, kBottom).empty());
}

}  // namespace
}  // namespace zel
