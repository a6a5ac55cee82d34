// The view's window-free arithmetic: the ring of edit positions and the automatic
// scrolling step of a dragged cursor.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "view/ViewGeometry.h"
#include "view/ViewHistory.h"

namespace zel {
namespace {

// Each History() call builds a new ViewHistory over the same state and pushedStart flag, so edits
// recorded through separate calls accumulate only through what it writes into them.
struct Ring {
  ViewState state;
  bool pushedStart = true;
  Ring() { ClearHistory(state); }
  ViewHistory History() { return ViewHistory(state, pushedStart); }
  // The kept entries from the oldest to the newest.
  std::vector<uint32_t> Entries() const {
    // The walk runs from historyHead up to historyWrite, one past the newest, wrapping at
    // kHistorySize. The empty flag is checked first, and an empty ring yields no entries.
    std::vector<uint32_t> out;
    if (state.historyEmpty) return out;
    for (uint32_t i = state.historyHead; i != state.historyWrite;
         i = (i + 1) % ViewState::kHistorySize)
      out.push_back(state.history[i]);
    return out;
  }
};

using Edits = std::vector<std::pair<uint32_t, uint32_t>>;
using Positions = std::vector<uint32_t>;

// An edit that starts where the last one ended adds only its end and leaves pushedStart false,
// even when its length is zero. Any other edit adds both its start and its end.
TEST(ViewHistoryTest, RecordEdit) {
  const struct {
    const char* name;
    Edits edits;
    Positions entries;
    bool pushedStart;
  } cases[] = {
      {"first edit", {{10, 20}}, {10, 20}, true},
      {"edit continuing at the last end", {{10, 20}, {20, 30}}, {10, 20, 30}, false},
      {"edit elsewhere", {{10, 20}, {5, 8}}, {10, 20, 5, 8}, true},
      {"zero-length edit at the last end", {{10, 20}, {20, 20}}, {10, 20, 20}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Ring ring;
    for (auto [start, end] : c.edits) ring.History().RecordEdit(start, end);
    EXPECT_EQ(ring.Entries(), c.entries);
    EXPECT_EQ(ring.pushedStart, c.pushedStart);
    EXPECT_EQ(ring.History().LatestEntry(), c.entries.back());
    EXPECT_EQ(ring.state.canStepBack, 1);
    EXPECT_EQ(ring.state.canStepForward, 0);
    EXPECT_EQ(ring.state.stepping, 1);
  }
}

// Stepping back starts from the newest entry, 50, so the first step gives 40. The last step back
// and the last step forward each clear their own flag.
TEST(ViewHistoryTest, StepsBackAndForthBetweenTheEnds) {
  Ring ring;
  for (auto [start, end] : Edits{{10, 20}, {20, 30}, {40, 50}})
    ring.History().RecordEdit(start, end);
  ViewHistory h = ring.History();
  EXPECT_EQ(h.StepBack(), 40u);
  EXPECT_EQ(h.StepBack(), 30u);
  EXPECT_EQ(h.StepBack(), 20u);
  EXPECT_EQ(ring.state.canStepBack, 1);
  EXPECT_EQ(h.StepBack(), 10u);
  EXPECT_EQ(ring.state.canStepBack, 0);
  EXPECT_EQ(h.StepForward(), 20u);
  EXPECT_EQ(h.StepForward(), 30u);
  EXPECT_EQ(ring.state.canStepForward, 1);
  EXPECT_EQ(h.StepForward(), 40u);
  EXPECT_EQ(h.StepForward(), 50u);
  EXPECT_EQ(ring.state.canStepForward, 0);
  EXPECT_EQ(ring.state.canStepBack, 1);
}

// The ring has 128 slots: the newest 127 positions stay, and stepping back stops at the
// oldest of them.
TEST(ViewHistoryTest, OldestEntriesAreOverwritten) {
  Ring ring;
  // Each edit adds a separate pair, so positions 1000 … 1199 are recorded, and the newest 127 of
  // them, 1073 … 1199, remain. Going from 1199 back to 1073 takes 126 steps.
  for (uint32_t k = 0; k < 100; ++k) ring.History().RecordEdit(2 * k + 1000, 2 * k + 1001);
  const Positions entries = ring.Entries();
  ASSERT_EQ(entries.size(), std::size_t{127});
  EXPECT_EQ(entries.front(), 1073u);
  EXPECT_EQ(entries.back(), 1199u);
  ViewHistory h = ring.History();
  uint32_t last = 0;
  for (int i = 0; i < 126; ++i) last = h.StepBack();
  EXPECT_EQ(last, 1073u);
  EXPECT_EQ(ring.state.canStepBack, 0);
}

// After two steps back the reader sits on 10. A cursor on the newest entry, 30, is not off it and
// sets stepping, while 25 is off it and leaves stepping clear.
TEST(ViewHistoryTest, CursorOffLatest) {
  const struct {
    const char* name;
    bool empty;
    uint32_t cursor;
    bool off;
    uint8_t stepping;
  } cases[] = {
      {"no history", true, 0, false, 0},
      {"on the latest end", false, 30, false, 1},
      {"elsewhere", false, 25, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Ring ring;
    if (!c.empty) {
      ring.History().RecordEdit(10, 20);
      ring.History().RecordEdit(20, 30);
      ring.History().StepBack();
      ring.History().StepBack();
    }
    // Stepping is cleared here, so the check after the call shows whether CursorOffLatest set it.
    ring.state.stepping = 0;
    ring.state.cursorPos = c.cursor;
    EXPECT_EQ(ring.History().CursorOffLatest(), c.off);
    EXPECT_EQ(ring.state.stepping, c.stepping);
    // Standing on the latest end puts the reader back there.
    if (!c.empty && !c.off) {
      EXPECT_EQ(ring.state.canStepForward, 0);
    }
  }
}

// An undo drops the newest edit and returns its start. When that start is shared with the previous
// end, as with 20 in 10, 20, 30, only the end 30 is dropped and the 20 is kept.
TEST(ViewHistoryTest, UndoEdit) {
  const struct {
    const char* name;
    Edits edits;
    Positions undoResults;  // one undo per entry
    Positions left;
  } cases[] = {
      {"single edit", {{10, 20}}, {10}, {}},
      {"continued edit keeps the shared position", {{10, 20}, {20, 30}}, {20}, {10, 20}},
      {"separate edit drops start and end", {{10, 20}, {40, 50}}, {40}, {10, 20}},
      // Repeated undos never step past the oldest entry into free slots.
      {"undo until empty", {{10, 20}, {20, 30}}, {20, 10, 10, 0}, {}},
      {"empty history", {}, {0}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Ring ring;
    for (auto [start, end] : c.edits) ring.History().RecordEdit(start, end);
    Positions results;
    for (std::size_t i = 0; i < c.undoResults.size(); ++i)
      results.push_back(ring.History().UndoEdit());
    EXPECT_EQ(results, c.undoResults);
    EXPECT_EQ(ring.Entries(), c.left);
    EXPECT_EQ(ring.state.historyEmpty != 0, c.left.empty());
    // However many undos run, both ring indices are expected to stay below kHistorySize.
    EXPECT_LT(ring.state.historyWrite, ViewState::kHistorySize);
    EXPECT_LT(ring.state.historyHead, ViewState::kHistorySize);
  }
}

// The rows show that the left edge itself scrolls back but the right column does not: only columns
// past it scroll forward. The step is at least 1 sample and at most one window. The new start is
// held within 0 … count − length, so 8990 + 26 = 9016 is held at 10000 − 1000 = 9000.
TEST(ViewAutoScrollTest, StepTowardsTheDraggedSide) {
  const struct {
    const char* name;
    int right;
    uint32_t length, start;
    int x;
    uint32_t newStart;
  } cases[] = {
      // 933 columns from 62 to 994: 1000 samples scroll by trunc(1000 / 932 × 25) = 26.
      {"left edge", 994, 1000, 500, 62, 474},
      {"beyond the left", 994, 1000, 500, -40, 474},
      {"stops at the start", 994, 1000, 20, 62, 0},
      {"right of the plot", 994, 1000, 500, 995, 526},
      {"stops at the end", 994, 1000, 8990, 1200, 9000},
      {"inside the plot", 994, 1000, 500, 994, 500},
      {"at least one sample", 994, 10, 500, 0, 499},
      // 11 columns: 5 × 25 / 10 = 12 samples, limited to the window of 5.
      {"at most one window", 72, 5, 100, 0, 95},
  };
  for (const auto& c : cases) {
    // The waveform has 10000 samples, which leaves room to scroll both ways from 500.
    const ViewWindow window{62, c.right, c.start, c.length, 10000};
    EXPECT_EQ(AutoScrollWindowStart(window, c.x), c.newStart) << c.name;
  }
}

}  // namespace
}  // namespace zel
