// The view's pure geometry: layout, voltage rows, column mapping, window, zoom table and
// time grid, all without a window.
#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <vector>

#include "view/ViewGeometry.h"
#include "view/ViewLayout.h"

namespace zel {

// gtest calls this to print a PixelRect as (left, top, right, bottom) when an equality check
// fails.
void PrintTo(const PixelRect& r, std::ostream* os) {
  *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

namespace {

// This is a short builder whose arguments follow PixelRect's left, top, right, bottom order.
PixelRect R(int l, int t, int r, int b) {
  return {l, t, r, b};
}

// The column counts follow from the plot frame less its one-pixel border. For 1022x600 the plot
// area runs from 62 to 994, which is 933 columns. At 5000 wide it runs from 296 to 4263, which is
// 3968 columns, within kMaxPlotColumns.
TEST(ViewLayoutTest, RectanglesForClientSizes) {
  const ViewLayout minimum = ComputeViewLayout(kMinLayoutWidth, kMinLayoutHeight);
  const struct {
    const char* name;
    int width, height;
    PixelRect graphFrame, plotFrame;
    int columns;
  } cases[] = {
      // The reference client: an odd plot height is lowered by one with the graph's bottom.
      {"1022x600", 1022, 600, R(20, 47, 1002, 579), R(61, 54, 995, 572), 933},
      {"1022x601 even height", 1022, 601, R(20, 47, 1002, 581), R(61, 54, 995, 574), 933},
      {"1920x1080", 1920, 1080, R(38, 47, 1882, 1059), R(114, 59, 1870, 1047), 1755},
      // Past 4000 columns the right margin grows instead of the plot.
      {"5000 wide", 5000, 600, R(98, 47, 4294, 579), R(295, 54, 4264, 572), 3968},
      {"too small is laid out at the minimum", 10, 10, minimum.graphFrame, minimum.plotFrame,
       minimum.Columns()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Every client size is checked against the same rules: the inner rectangles are the frames
    // shrunk by one pixel on each side, +11 V sits on the plot's top row and -6 V on its bottom,
    // and the range bands span the plot's width.
    const ViewLayout l = ComputeViewLayout(c.width, c.height);
    EXPECT_EQ(l.graphFrame, c.graphFrame);
    EXPECT_EQ(l.graphInner,
              R(c.graphFrame.left + 1, 48, c.graphFrame.right - 1, c.graphFrame.bottom - 1));
    EXPECT_EQ(l.plotFrame, c.plotFrame);
    EXPECT_EQ(l.plotArea, R(c.plotFrame.left + 1, c.plotFrame.top + 1, c.plotFrame.right - 1,
                            c.plotFrame.bottom - 1));
    EXPECT_EQ(l.Columns(), c.columns);
    EXPECT_LE(l.Columns(), kMaxPlotColumns);
    EXPECT_EQ(l.VoltageRow(11), l.plotArea.top);
    EXPECT_EQ(l.VoltageRow(-6), l.plotArea.bottom);
    EXPECT_EQ(l.rangeBand5, R(l.Left(), l.VoltageRow(5), l.Right(), l.VoltageRow(-5)));
    EXPECT_EQ(l.rangeBand10, R(l.Left(), l.VoltageRow(10), l.Right(), l.VoltageRow(0)));
  }
}

TEST(ViewLayoutTest, FixedBands) {
  const ViewLayout l = ComputeViewLayout(1022, 600);
  EXPECT_EQ(l.timeLabelBand, R(0, 0, 1022, 18));
  EXPECT_EQ(l.tickBand, R(0, 18, 1022, 22));
  EXPECT_EQ(l.cursorMarkerBand, R(0, 24, 1022, 35));
  EXPECT_EQ(l.timeMarkMarkerBand, R(0, 36, 1022, 47));
  // Rows 55 to 571 cover 17 V, which is 516 rows. Zero volts is 11/17 of the way down: 516 × 11 /
  // 17 ≈ 333.9, rounded to 334, so the row is 55 + 334 = 389.
  EXPECT_EQ(l.VoltageRow(0), 389);
  EXPECT_EQ(l.plotArea, R(62, 55, 994, 571));
  // Hit tests leave out the right and bottom edges.
  EXPECT_TRUE(l.plotArea.Contains(62, 55));
  EXPECT_FALSE(l.plotArea.Contains(994, 100));
  EXPECT_FALSE(l.plotArea.Contains(100, 571));
}

// The mapping works out to 110 − 10 × volts, rounded to the nearest row, so 0.06 gives 109.4 and
// lands on 109. NaN lands on the bottom row, and a huge value is held at -1000000000 instead of
// overflowing an int.
TEST(ViewLayoutTest, VoltageRows) {
  // top 0, bottom 170: ten rows per volt, 0 V on row 110.
  const struct {
    const char* name;
    double volts;
    int row;
  } cases[] = {
      {"+11", 11.0, 0},
      {"0", 0.0, 110},
      {"-6", -6.0, 170},
      {"0.04 rounds to 0 V's row", 0.04, 110},
      {"0.06 rounds up", 0.06, 109},
      {"NaN stays defined", std::numeric_limits<double>::quiet_NaN(), 170},
      {"huge stays defined", 1e300, -1000000000},
  };
  for (const auto& c : cases) EXPECT_EQ(VoltageToRow(c.volts, 0, 170), c.row) << c.name;
}

// The visible rows show that a window's end position maps to right + 1, which is 995. A window
// keeps its start only from 0 and its end only at the sample count. Positions outside the window
// land two columns off the plot, at 60 or 996.
TEST(ViewWindowTest, ColumnsOfPositionsAndWhichWindowShowsThem) {
  // Plot columns 62 … 994 (933 columns).
  const struct {
    const char* name;
    uint32_t start, length, count, position;
    int column;
    bool visible;
  } cases[] = {
      {"whole: start", 0, 1000, 1000, 0, 62, true},
      {"whole: end point on right + 1", 0, 1000, 1000, 1000, 995, true},
      {"from 0, shorter: its end is the next window's", 0, 500, 1000, 500, 995, false},
      {"from 0, shorter: last sample", 0, 500, 1000, 499, 993, true},
      {"to the end: its start is the previous window's", 500, 500, 1000, 500, 62, false},
      {"to the end: end point", 500, 500, 1000, 1000, 995, true},
      {"inner window: start", 250, 500, 1000, 250, 62, false},
      {"inner window: next", 250, 500, 1000, 251, 64, true},
      {"inner window: end", 250, 500, 1000, 750, 995, false},
      {"before the window", 250, 500, 1000, 100, 60, false},
      {"after the window", 250, 500, 1000, 751, 996, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // ViewWindow is built from the plot's left and right columns, then the window start, the
    // window length and the waveform's sample count.
    const ViewWindow w{62, 994, c.start, c.length, c.count};
    EXPECT_EQ(w.ColumnOfPosition(c.position), c.column);
    EXPECT_EQ(w.IsVisible(c.position), c.visible);
  }
}

// The mapping rounds: for the middle column, 250 + (528 − 62) × 500 / 933 ≈ 499.7, which gives
// 500. A column left of the plot gives the window start, and right + 1 gives its end.
TEST(ViewWindowTest, PositionsOfColumns) {
  // Window 250 … 750 over columns 62 … 994.
  const ViewWindow w{62, 994, 250, 500, 1000};
  const struct {
    const char* name;
    int x;
    uint32_t position;
  } cases[] = {
      {"left of the plot", 10, 250}, {"left", 62, 250},   {"one column in", 63, 251},
      {"middle", 528, 500},          {"right", 994, 749}, {"right + 1", 995, 750},
  };
  for (const auto& c : cases) EXPECT_EQ(w.PositionOfColumn(c.x), c.position) << c.name;
}

// The window of 100 is centred on the cursor and held within 0 … 1000 − 100. For example, 500 − 50
// gives 450, while 990 − 50 = 940 is held at 900.
TEST(ViewWindowTest, RecentredWindowStaysInsideTheWaveform) {
  const struct {
    const char* name;
    uint32_t cursor, start;
  } cases[] = {
      {"near the start", 10, 0},  {"exactly half", 50, 0},  {"middle", 500, 450},
      {"near the end", 990, 900}, {"end point", 1000, 900},
  };
  for (const auto& c : cases)
    EXPECT_EQ(RecentredWindowStart(c.cursor, 100, 1000), c.start) << c.name;
}

// The narrowest window is 933 / 8 = 116 samples. Halving goes on while the previous entry exceeds
// it: for 1000 the entries are 500, 250, 125 and 62, which is 4 levels. For 262144 it takes 12
// halvings to reach 64.
TEST(ViewZoomTest, TableHalvesDownToTheNarrowestWindow) {
  // 933 columns: the narrowest window is 116 samples.
  const struct {
    const char* name;
    uint32_t count;
    bool available;
    uint32_t levels, narrowest;
  } cases[] = {
      {"fewer samples than the narrowest window", 100, false, 0, 100},
      {"exactly the narrowest window", 116, false, 0, 116},
      {"one more", 117, true, 1, 58},
      {"1000", 1000, true, 4, 62},
      {"262144", 262144, true, 12, 64},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ViewState s;
    // The level is set to a nonzero value first, so the test shows that BuildZoomTable puts it
    // back to 0.
    s.zoomLevel = 3;
    BuildZoomTable(933, c.count, s);
    EXPECT_EQ(s.zoomAvailable != 0, c.available);
    EXPECT_EQ(s.zoomLevelCount, c.levels);
    EXPECT_EQ(s.standardZoomLevel, c.levels / 2);
    EXPECT_EQ(s.zoomLevel, 0u);
    EXPECT_EQ(s.zoomTable[0], c.count);
    EXPECT_EQ(s.zoomTable[c.levels], c.narrowest);
    for (uint32_t i = 1; i <= c.levels; ++i) EXPECT_EQ(s.zoomTable[i], s.zoomTable[i - 1] >> 1);
    // The slot after the last level is expected to be zero.
    EXPECT_EQ(s.zoomTable[c.levels + 1], 0u);
  }
}

// The rows show the step at about a fifth of length × sampling, rounded to 1, 2 or 5 times a power
// of ten. For example, 35000 × 100 nS = 3.5 mS, a fifth of which is 0.7 mS. The 7 goes to 5,
// giving 500000.
TEST(ViewTimeGridTest, StepIsAboutAFifthRoundedTo125) {
  const struct {
    const char* name;
    int64_t sampling;
    uint32_t length;
    int64_t step;
  } cases[] = {
      {"10 mS at 1 uS: 2 mS", 1000, 10000, 2000000},
      {"25 mS at 100 nS: 5 mS", 100, 250000, 5000000},
      {"3.5 mS: 7 rounds to 5", 100, 35000, 500000},
      {"4.5 uS: 9 rounds to 10", 100, 45, 1000},
      {"3 samples: a third of the span", 100, 3, 100},
      {"one sample of 300 nS: 3 rounds to 2", 300, 1, 200},
      {"longest waveform", 419430400, 262144, 20000000000000},
      {"empty window", 100, 0, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(TimeGridStep(c.sampling, c.length), c.step) << c.name;
}

// Marks fall on multiples of the step within start … start + length, with the end left out: 0 …
// 10000 at 2000 gives 0 through 8000. Without a step, only position 0 can be a mark.
TEST(ViewTimeGridTest, MarkPositions) {
  const struct {
    const char* name;
    uint32_t start, length, step;
    std::vector<uint32_t> positions;
  } cases[] = {
      {"whole", 0, 10000, 2000, {0, 2000, 4000, 6000, 8000}},
      {"inner", 1000, 5000, 2000, {2000, 4000}},
      {"a mark on the window's start is left out", 2000, 4000, 2000, {4000}},
      {"no step: only the start", 0, 10, 0, {0}},
      {"no step, inner: nothing", 5, 10, 0, {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TimeGridPositions(c.start, c.length, c.step), c.positions) << c.name;
}

// The good state holds level 2, which is 1000 >> 2 = 250 samples, from 700 to 950. A time mark on
// position 1000, the waveform's end, is allowed, and a false return means nothing was changed.
TEST(ViewStateTest, SanitiseKeepsAGoodStateAndRepairsBrokenFields) {
  ViewState good;
  BuildZoomTable(933, 1000, good);
  ClearHistory(good);
  good.zoomLevel = 2;
  good.windowStart = 700;
  good.cursorPos = 800;
  good.timeMarkSet = 1;
  good.timeMarkPos = 1000;
  ViewState s = good;
  EXPECT_FALSE(SanitiseViewState(s, 1000, 933));
  EXPECT_EQ(s, good);

  // Each case breaks one field of the good state with spoil, then check tests the repair that
  // SanitiseViewState made.
  struct Case {
    const char* name;
    void (*spoil)(ViewState&);
    bool (*check)(const ViewState&);
  };
  const Case cases[] = {
      {"level past the table", [](ViewState& v) { v.zoomLevel = 40; },
       [](const ViewState& v) { return v.zoomLevel == 0 && v.zoomTable[0] == 1000; }},
      {"empty window", [](ViewState& v) { v.zoomTable[2] = 0; },
       [](const ViewState& v) { return v.zoomLevel == 0 && v.windowStart == 0; }},
      {"window longer than the waveform", [](ViewState& v) { v.zoomTable[2] = 5000; },
       [](const ViewState& v) { return v.zoomTable[v.zoomLevel] == 1000; }},
      {"empty level past the current one", [](ViewState& v) { v.zoomTable[3] = 0; },
       [](const ViewState& v) { return v.zoomLevel == 0 && v.zoomTable[3] == 125; }},
      {"level past the current one not shorter", [](ViewState& v) { v.zoomTable[4] = 900; },
       [](const ViewState& v) { return v.zoomLevel == 0 && v.zoomTable[4] == 62; }},
      {"level 0 not the whole waveform", [](ViewState& v) { v.zoomTable[0] = 999; },
       [](const ViewState& v) { return v.zoomTable[0] == 1000; }},
      {"window past the end", [](ViewState& v) { v.windowStart = 990; },
       [](const ViewState& v) { return v.windowStart == 750; }},
      {"cursor past the end", [](ViewState& v) { v.cursorPos = 5000; },
       [](const ViewState& v) { return v.cursorPos == 1000; }},
      {"time mark past the end", [](ViewState& v) { v.timeMarkPos = 1001; },
       [](const ViewState& v) { return v.timeMarkSet == 0; }},
      {"broken history index", [](ViewState& v) { v.historyRead = 128; },
       [](const ViewState& v) { return v.historyEmpty == 1 && v.historyRead == 127; }},
  };
  // Every broken state is expected to be reported as repaired, and the window to end within the
  // 1000 samples. For example, a start of 990 is pulled back to 1000 − 250 = 750.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViewState v = good;
    c.spoil(v);
    EXPECT_TRUE(SanitiseViewState(v, 1000, 933));
    EXPECT_TRUE(c.check(v));
    EXPECT_LE(uint64_t{v.windowStart} + v.zoomTable[v.zoomLevel], 1000u);
  }
}

}  // namespace
}  // namespace zel
