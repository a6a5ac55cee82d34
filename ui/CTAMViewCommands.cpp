// The zoom, cursor and time-mark commands of the waveform view and its position history.
#include <algorithm>

#include "model/CTAMDoc.h"
#include "ui/CTAMView.h"
#include "view/ViewHistory.h"

namespace zel {

// Recentre runs after the level is set, then Redraw, so both see the new level.
void CTAMView::ZoomTo(uint32_t level) {
  state_.zoomLevel = level;
  Recentre();
  Redraw();
}

void CTAMView::ZoomWhole() {
  // Level 0 shows the whole waveform, so the window must start at 0.
  state_.zoomLevel = 0;
  state_.windowStart = 0;
  Redraw();
}

void CTAMView::ZoomStandard() {
  if (state_.zoomAvailable) ZoomTo(state_.standardZoomLevel);
}

void CTAMView::ZoomMax() {
  if (state_.zoomAvailable) ZoomTo(state_.zoomLevelCount);
}

void CTAMView::ZoomIn() {
  // zoomLevelCount is the highest level, so ZoomIn stops there and ZoomOut stops at 0; at either
  // end the command does nothing.
  if (state_.zoomLevel < state_.zoomLevelCount) ZoomTo(state_.zoomLevel + 1);
}

void CTAMView::ZoomOut() {
  if (state_.zoomLevel > 0) ZoomTo(state_.zoomLevel - 1);
}

void CTAMView::SetStandardZoom() {
  state_.standardZoomLevel = state_.zoomLevel;
}

void CTAMView::ResetStandardZoom() {
  // Half the highest level, the same standard level BuildZoomTable chooses; with 7 levels this
  // gives 3.
  state_.standardZoomLevel = state_.zoomLevelCount / 2;
}

void CTAMView::CursorToTimeMark() {
  if (TimeMarkSet()) MoveCursor(state_.timeMarkPos);
}

void CTAMView::CursorToStart() {
  MoveCursor(0);
}

void CTAMView::CursorToLatestEdit() {
  // A ViewHistory is built over state_ and lastEditPushedStart_ for each call; every move through
  // it sets stepping to 1.
  MoveCursor(ViewHistory(state_, lastEditPushedStart_).LatestEntry());
  state_.stepping = 1;
}

void CTAMView::CursorStepBack() {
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

void CTAMView::PlaceTimeMarkAtCursor() {
  // Placing works only when no time mark exists; MoveTimeMarkTo handles the opposite case,
  // removing the mark before placing it anew.
  if (!TimeMarkSet()) PlaceTimeMark(state_.cursorPos);
}

void CTAMView::PlaceTimeMarkAtStart() {
  if (!TimeMarkSet()) PlaceTimeMark(0);
}

void CTAMView::PlaceTimeMarkAtLatestEdit() {
  if (!TimeMarkSet()) PlaceTimeMark(ViewHistory(state_, lastEditPushedStart_).LatestEntry());
}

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

bool CTAMView::RunCommand(int id) {
  // False when there is no waveform or the id is unknown; a known id gives true even when its
  // command changes nothing, as ZoomIn does at the top level.
  if (!doc_.HasWaveform()) return false;
  switch (id) {
    case 32776:
      ZoomWhole();
      break;
    case 32829:
      ZoomStandard();
      break;
    case 32805:
      ZoomMax();
      break;
    case 32774:
      ZoomIn();
      break;
    case 32775:
      ZoomOut();
      break;
    case 32839:
      SetStandardZoom();
      break;
    case 32840:
      ResetStandardZoom();
      break;
    case 32792:
      CursorToTimeMark();
      break;
    case 32791:
      CursorToStart();
      break;
    case 32823:
      CursorToLatestEdit();
      break;
    case 32790:
      CursorStepBack();
      break;
    case 32803:
      CursorStepForward();
      break;
    case 32827:
      PlaceTimeMarkAtCursor();
      break;
    case 32822:
      PlaceTimeMarkAtStart();
      break;
    case 32825:
      PlaceTimeMarkAtLatestEdit();
      break;
    case 32809:
      MoveTimeMarkToCursor();
      break;
    case 32821:
      MoveTimeMarkToStart();
      break;
    case 32826:
      MoveTimeMarkToLatestEdit();
      break;
    case 32795:
      RemoveTimeMark();
      break;
    default:
      return false;
  }
  return true;
}

void CTAMView::RecordEdit(uint32_t start, uint32_t end) {
  if (!doc_.HasWaveform()) return;
  const uint32_t count = doc_.SampleCount();
  // Clamped to the waveform: with 1000 samples, an edit of 1200 … 1500 becomes 1000 … 1000.
  end = std::min(end, count);
  start = std::min(start, end);
  ViewHistory(state_, lastEditPushedStart_).RecordEdit(start, end);
  previousCursorPos_ = state_.cursorPos;
  state_.cursorPos = end;
  if (!IsVisible(end)) {
    // When the end is off screen, the window starts at the edit's start and zooms out a level at a
    // time until the end shows; at level 0 it starts at 0.
    state_.windowStart = start;
    while (!IsVisible(end) && state_.zoomLevel > 0) --state_.zoomLevel;
    if (state_.zoomLevel == 0) state_.windowStart = 0;
    // Keeps the window inside the waveform: 1000 samples, length 200 and start 900 give start 800;
    // the inner min guards against a window longer than the waveform.
    state_.windowStart = std::min(state_.windowStart, count - std::min(WindowLength(), count));
  }
  Redraw();
}

void CTAMView::UndoEdit() {
  if (!doc_.HasWaveform()) return;
  const uint32_t start = ViewHistory(state_, lastEditPushedStart_).UndoEdit();
  previousCursorPos_ = state_.cursorPos;
  // The returned start, clamped to the sample count, becomes the cursor; the window is recentred
  // only when that position is off screen.
  state_.cursorPos = std::min(start, doc_.SampleCount());
  if (!IsVisible(state_.cursorPos)) Recentre();
  Redraw();
}

}  // namespace zel
