// The zoom, cursor and time-mark commands of the waveform view and its position history.
#include <algorithm>

#include "gui/frame/CommandIds.h"
#include "gui/view/CTAMView.h"
#include "model/CTAMDoc.h"
#include "view/ViewHistory.h"

namespace zel {

// Turns the view's commands into changes of its state: zoom level, window start, cursor position
// and time mark, all held in `state_`. RunCommand maps each command id to one of the small methods
// here, and those read and write `state_` before moving the cursor or redrawing. The position
// history is never stored as an object. A ViewHistory is built on each call around `state_` and
// `lastEditPushedStart_`, so those two fields are what the history keeps between calls.
// FollowDocument turns document changes into history records or view resets.
void CTAMView::ZoomTo(uint32_t level) {
  state_.zoomLevel = level;
  Recentre();
  Redraw();
}

// Whole view sets the window start directly instead of calling Recentre, because level 0 always
// shows from sample 0.
void CTAMView::ZoomWhole() {
  state_.zoomLevel = 0;
  state_.windowStart = 0;
  Redraw();
}

void CTAMView::ZoomStandard() {
  if (state_.zoomAvailable) ZoomTo(state_.standardZoomLevel);
}

// Levels run from 0 to zoomLevelCount inclusive: ZoomIn stops at zoomLevelCount, so that value is
// itself the finest level.
void CTAMView::ZoomMax() {
  if (state_.zoomAvailable) ZoomTo(state_.zoomLevelCount);
}

void CTAMView::ZoomIn() {
  if (state_.zoomLevel < state_.zoomLevelCount) ZoomTo(state_.zoomLevel + 1);
}

void CTAMView::ZoomOut() {
  if (state_.zoomLevel > 0) ZoomTo(state_.zoomLevel - 1);
}

void CTAMView::SetStandardZoom() {
  state_.standardZoomLevel = state_.zoomLevel;
}

// Integer halving picks the middle level; for example, zoomLevelCount 9 gives standard level 4.
void CTAMView::ResetStandardZoom() {
  state_.standardZoomLevel = state_.zoomLevelCount / 2;
}

void CTAMView::CursorToTimeMark() {
  if (TimeMarkSet()) MoveCursor(state_.timeMarkPos);
}

void CTAMView::CursorToStart() {
  MoveCursor(0);
}

// Moves through the history set `stepping` to 1; dragging, double clicks and KeepCursorShown set
// it back to 0.
void CTAMView::CursorToLatestEdit() {
  MoveCursor(ViewHistory(state_, lastEditPushedStart_).LatestEntry());
  state_.stepping = 1;
}

void CTAMView::CursorStepBack() {
  // Both the empty flag and the direction flag are checked before a ViewHistory is built, so a
  // step is only taken when one is possible.
  if (state_.historyEmpty || !state_.canStepBack) return;
  MoveCursor(ViewHistory(state_, lastEditPushedStart_).StepBack());
  state_.stepping = 1;
}

void CTAMView::CursorStepForward() {
  if (state_.historyEmpty || !state_.canStepForward) return;
  MoveCursor(ViewHistory(state_, lastEditPushedStart_).StepForward());
  state_.stepping = 1;
}

bool CTAMView::CursorOffLatest() {
  return ViewHistory(state_, lastEditPushedStart_).CursorOffLatest();
}

// Placing only happens while no mark exists; an existing mark is moved instead, through
// MoveTimeMarkTo.
void CTAMView::PlaceTimeMarkAtCursor() {
  if (!TimeMarkSet()) PlaceTimeMark(state_.cursorPos);
}

void CTAMView::PlaceTimeMarkAtStart() {
  if (!TimeMarkSet()) PlaceTimeMark(0);
}

void CTAMView::PlaceTimeMarkAtLatestEdit() {
  if (!TimeMarkSet()) PlaceTimeMark(ViewHistory(state_, lastEditPushedStart_).LatestEntry());
}

// A move is a removal followed by a placement; with no mark set it does nothing, so it never
// creates a mark.
void CTAMView::MoveTimeMarkTo(uint32_t position) {
  if (!TimeMarkSet()) return;
  RemoveTimeMark();
  PlaceTimeMark(position);
}

void CTAMView::MoveTimeMarkToCursor() {
  MoveTimeMarkTo(state_.cursorPos);
}

void CTAMView::MoveTimeMarkToStart() {
  MoveTimeMarkTo(0);
}

void CTAMView::MoveTimeMarkToLatestEdit() {
  MoveTimeMarkTo(ViewHistory(state_, lastEditPushedStart_).LatestEntry());
}

// Returns false when no waveform is loaded or the id is unknown. Returns true for any handled id,
// even when the command changes nothing, such as ZoomIn at the finest level.
bool CTAMView::RunCommand(int id) {
  if (!doc_.HasWaveform()) return false;
  switch (id) {
    case command_ids::kZoomWhole:
      ZoomWhole();
      break;
    case command_ids::kZoomStandard:
      ZoomStandard();
      break;
    case command_ids::kZoomMax:
      ZoomMax();
      break;
    case command_ids::kZoomIn:
      ZoomIn();
      break;
    case command_ids::kZoomOut:
      ZoomOut();
      break;
    case command_ids::kZoomSetStandard:
      SetStandardZoom();
      break;
    case command_ids::kZoomResetStandard:
      ResetStandardZoom();
      break;
    case command_ids::kCursorToTimeMark:
      CursorToTimeMark();
      break;
    case command_ids::kCursorToStart:
      CursorToStart();
      break;
    case command_ids::kCursorToLatestEdit:
      CursorToLatestEdit();
      break;
    case command_ids::kCursorStepBack:
      CursorStepBack();
      break;
    case command_ids::kCursorStepForward:
      CursorStepForward();
      break;
    case command_ids::kTimeMarkPlace:
      PlaceTimeMarkAtCursor();
      break;
    case command_ids::kTimeMarkPlaceAtStart:
      PlaceTimeMarkAtStart();
      break;
    case command_ids::kTimeMarkPlaceAtLatestEdit:
      PlaceTimeMarkAtLatestEdit();
      break;
    case command_ids::kTimeMarkToCursor:
      MoveTimeMarkToCursor();
      break;
    case command_ids::kTimeMarkToStart:
      MoveTimeMarkToStart();
      break;
    case command_ids::kTimeMarkToLatestEdit:
      MoveTimeMarkToLatestEdit();
      break;
    case command_ids::kTimeMarkDelete:
      RemoveTimeMark();
      break;
    default:
      return false;
  }
  return true;
}

// The span is clamped to the document first: with 1000 samples, an edit of 1200 to 1500 becomes
// 1000 to 1000.
void CTAMView::RecordEdit(uint32_t start, uint32_t end) {
  if (!doc_.HasWaveform()) return;
  const uint32_t count = doc_.SampleCount();
  end = std::min(end, count);
  start = std::min(start, end);
  ViewHistory(state_, lastEditPushedStart_).RecordEdit(start, end);
  // The cursor goes to the edit's end. If that end is off screen, the window starts at the edit's
  // start and zooms out one level at a time until the end shows. At level 0 the window start
  // returns to 0.
  state_.cursorPos = end;
  if (!IsVisible(end)) {
    state_.windowStart = start;
    while (!IsVisible(end) && state_.zoomLevel > 0) --state_.zoomLevel;
    if (state_.zoomLevel == 0) state_.windowStart = 0;
    // Keeps the window inside the document: with 1000 samples, a window of 400 and a start of 800,
    // the start becomes 600. A window longer than the document gives a start of 0.
    state_.windowStart = std::min(state_.windowStart, count - std::min(WindowLength(), count));
  }
  Redraw();
}

void CTAMView::UndoEdit() {
  if (!doc_.HasWaveform()) return;
  const uint32_t start = ViewHistory(state_, lastEditPushedStart_).UndoEdit();
  // The history's start is clamped, because the undone document may be shorter than the recorded
  // position.
  state_.cursorPos = std::min(start, doc_.SampleCount());
  if (!IsVisible(state_.cursorPos)) Recentre();
  Redraw();
}

// A replaced document or a change with `timing` set resets the view. Edits and redos are recorded,
// undos step back, output settings only redraw, and saving leaves the view alone.
void CTAMView::FollowDocument(const DocumentChange& change) {
  switch (change.cause) {
    case ChangeCause::Replaced:
      ResetView();
      break;
    case ChangeCause::Edit:
    case ChangeCause::Redo:
      if (change.timing)
        ResetView();
      else
        RecordEdit(change.span.start, change.span.end);
      break;
    case ChangeCause::Undo:
      if (change.timing)
        ResetView();
      else
        UndoEdit();
      break;
    case ChangeCause::OutputSettings:
      Redraw();
      break;
    case ChangeCause::Saved:
      break;
  }
}

}  // namespace zel
