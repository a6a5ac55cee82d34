// The view state's reset, restore and fresh rules shared by the window and zeltool.
#include <gtest/gtest.h>

#include "view/ViewHistory.h"
#include "view/ViewStateRules.h"

namespace zel {
namespace {

// A fresh state is expected to carry the same zoom table as BuildZoomTable gives for the columns
// of a kFreshViewWidth × kFreshViewHeight layout, with the cursor on the plot's left column.
TEST(ViewStateRulesTest, FreshStateShowsTheWholeWaveformWithTheCursorAtTheStart) {
  const ViewState s = FreshViewState(262144);
  const ViewLayout layout = ComputeViewLayout(kFreshViewWidth, kFreshViewHeight);
  ViewState zoom;
  BuildZoomTable(layout.Columns(), 262144, zoom);
  EXPECT_EQ(s.zoomTable, zoom.zoomTable);
  EXPECT_EQ(s.zoomLevelCount, zoom.zoomLevelCount);
  EXPECT_EQ(s.standardZoomLevel, zoom.standardZoomLevel);
  EXPECT_EQ(s.zoomLevel, 0u);
  EXPECT_EQ(s.windowStart, 0u);
  EXPECT_EQ(s.cursorPos, 0u);
  EXPECT_EQ(s.cursorColumn, layout.Left());
  EXPECT_EQ(s.timeMarkSet, 0);
  EXPECT_EQ(s.historyEmpty, 1);
  EXPECT_EQ(s.historyRead, ViewState::kHistorySize - 1);
}

// Recorded history, a time mark, a zoom level and a moved window are all set first. This shows
// that the reset clears each of them and rebuilds level 0 for the new count of 5000.
TEST(ViewStateRulesTest, ResetDropsHistoryTimeMarkAndZoom) {
  const ViewLayout layout = ComputeViewLayout(1022, 600);
  ViewState s = FreshViewState(1000);
  bool pushedStart = true;
  ViewHistory(s, pushedStart).RecordEdit(100, 200);
  s.timeMarkSet = 1;
  s.timeMarkPos = 300;
  s.zoomLevel = 2;
  s.windowStart = 500;
  s.cursorPos = 600;
  ResetViewState(s, layout, 5000);
  EXPECT_EQ(s.historyEmpty, 1);
  EXPECT_EQ(s.timeMarkSet, 0);
  EXPECT_EQ(s.zoomTable[0], 5000u);
  EXPECT_EQ(s.zoomLevel, 0u);
  EXPECT_EQ(s.windowStart, 0u);
  EXPECT_EQ(s.cursorPos, 0u);
}

// At level 2 the window holds 250 samples, so 100 … 350 contains the cursor at 200 and the state
// comes back unchanged. A cursor at 900 recentres the window to 900 − 125 = 775, which is held at
// 1000 − 250 = 750.
TEST(ViewStateRulesTest, RestoreRecentresOnACursorOutsideTheWindowAndKeepsAGoodState) {
  const ViewLayout layout = ComputeViewLayout(1022, 600);
  ViewState saved = FreshViewState(1000);
  saved.zoomLevel = 2;  // 250 samples
  saved.windowStart = 100;
  saved.cursorPos = 200;
  EXPECT_EQ(RestoredViewState(saved, layout, 1000), saved);

  saved.cursorPos = 900;
  const ViewState moved = RestoredViewState(saved, layout, 1000);
  EXPECT_EQ(moved.windowStart, 750u);
  EXPECT_EQ(moved.cursorPos, 900u);

  // A cursor past the end is first pulled to 1000, and the window then ends there as well, at 750.
  saved.cursorPos = 5000;  // past the end of a shorter waveform
  const ViewState pulled = RestoredViewState(saved, layout, 1000);
  EXPECT_EQ(pulled.cursorPos, 1000u);
  EXPECT_EQ(pulled.windowStart, 750u);
}

}  // namespace
}  // namespace zel
