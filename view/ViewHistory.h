#pragma once

#include <cstdint>

#include "model/ViewState.h"

namespace zel {

// The ring of recent edit positions the cursor steps back and forth through. It lives in
// the view state (so it is saved with the waveform); these functions are its only writers.
// historyWrite is the next free slot, historyHead the oldest entry; the ring keeps at most
// kHistorySize - 1 entries and drops the oldest when full. lastEditPushedStart tells an
// undo whether the last edit added its start as well as its end.
class ViewHistory {
 public:
  ViewHistory(ViewState& state, bool& lastEditPushedStart)
      : state_(state), lastEditPushedStart_(lastEditPushedStart) {}

  void Push(uint32_t position);
  // Points the reader at the newest entry: back is possible, forward not.
  void ToLatest();
  // The newest entry (0 when empty); moves the reader there.
  uint32_t LatestEntry();
  // Records an edit of start … end; an edit that starts where the last one ended adds only
  // its end.
  void RecordEdit(uint32_t start, uint32_t end);
  uint32_t StepBack();
  uint32_t StepForward();
  // Whether the cursor stands off the newest entry; standing on it makes back and forward
  // usable again.
  bool CursorOffLatest();
  // Drops the last edit and gives its start (0 when the history is empty).
  uint32_t UndoEdit();

 private:
  static uint32_t Next(uint32_t i) { return (i + 1) % ViewState::kHistorySize; }
  static uint32_t Prev(uint32_t i) {
    return (i + ViewState::kHistorySize - 1) % ViewState::kHistorySize;
  }

  ViewState& state_;
  bool& lastEditPushedStart_;
};

}  // namespace zel
