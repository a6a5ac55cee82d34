#include <gtest/gtest.h>

#include <vector>

#include "wave/PreviewColumns.h"

namespace zel {
namespace {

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

TEST(PreviewColumnsTest, NothingForAnEmptyPlotOrNoSamples) {
  const double sample = 1.0;
  EXPECT_TRUE(ComputePreviewColumns(&sample, 0, kLeft, kTop, kRight, kBottom).empty());
  EXPECT_TRUE(ComputePreviewColumns(&sample, 1, 5, kTop, 4, kBottom).empty());
}

}  // namespace
}  // namespace zel
