/*
 * Keeps the ring of edit positions inside the shared ViewState, so its indices and its back,
 * forward and stepping flags are saved with it. RecordEdit appends at the write end, StepBack and
 * StepForward move only the reader between head and the newest entry, and UndoEdit takes entries
 * back off the write end using the flag RecordEdit left.
 */
#include "view/ViewHistory.h"

namespace zel {

void ViewHistory::Push(uint32_t position) {
  state_.history[state_.historyWrite] = position;
  state_.historyWrite = Next(state_.historyWrite);
  // Write catching up with head means the ring is full, so head moves on and drops the oldest
  // entry; one slot always stays free.
  if (state_.historyWrite == state_.historyHead) state_.historyHead = Next(state_.historyHead);
  state_.historyEmpty = 0;
}

void ViewHistory::ToLatest() {
  state_.historyRead = Prev(state_.historyWrite);
  state_.canStepBack = 1;
  state_.canStepForward = 0;
}

uint32_t ViewHistory::LatestEntry() {
  if (state_.historyEmpty != 0) return 0;
  ToLatest();
  return state_.history[state_.historyRead];
}

void ViewHistory::RecordEdit(uint32_t start, uint32_t end) {
  // Checking emptiness first keeps LatestEntry's 0 from matching an edit that starts at position
  // 0.
  if (state_.historyEmpty == 0 && start == LatestEntry()) {
    Push(end);
    lastEditPushedStart_ = false;
  } else {
    Push(start);
    Push(end);
    lastEditPushedStart_ = true;
  }
  ToLatest();
  state_.stepping = 1;
}

uint32_t ViewHistory::StepBack() {
  state_.canStepForward = 1;
  state_.historyRead = Prev(state_.historyRead);
  // The reader stops on head, the oldest entry, so back is disabled there.
  if (state_.historyRead == state_.historyHead) state_.canStepBack = 0;
  return state_.history[state_.historyRead];
}

uint32_t ViewHistory::StepForward() {
  state_.canStepBack = 1;
  state_.historyRead = Next(state_.historyRead);
  if (Next(state_.historyRead) == state_.historyWrite) state_.canStepForward = 0;
  return state_.history[state_.historyRead];
}

bool ViewHistory::CursorOffLatest() {
  if (state_.historyEmpty != 0) {
    state_.stepping = 0;
    return false;
  }
  const uint32_t latest = state_.history[Prev(state_.historyWrite)];
  if (state_.cursorPos == latest) {
    ToLatest();
    state_.stepping = 1;
  }
  return state_.cursorPos != latest;
}

uint32_t ViewHistory::UndoEdit() {
  if (state_.historyEmpty != 0) return 0;
  state_.historyWrite = Prev(state_.historyWrite);
  // Repeated undos can reach the oldest entry: it is then the only position left, and the
  // reader must not wander into the free slots before it.
  if (state_.historyWrite == state_.historyHead) {
    state_.historyEmpty = 1;
    state_.canStepBack = 0;
    state_.canStepForward = 0;
    state_.stepping = 0;
    return state_.history[state_.historyWrite];
  }
  ToLatest();
  // With the end dropped, the newest entry is this edit's start, or the previous edit's end that
  // it shared.
  const uint32_t start = state_.history[state_.historyRead];
  state_.stepping = 1;
  // This edit pushed its own start, so that entry goes too and stepping ends.
  if (lastEditPushedStart_) {
    state_.historyWrite = Prev(state_.historyWrite);
    ToLatest();
    state_.stepping = 0;
  }
  if (state_.historyHead == state_.historyWrite) {
    state_.historyEmpty = 1;
    state_.canStepBack = 0;
  }
  return start;
}

}  // namespace zel
