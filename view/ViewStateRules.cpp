/*
 * Derives the view's shown window and its whole view states from a ViewState, a layout and the
 * sample count. WindowOfState maps the zoom table onto the plot's columns, and the reset, restore
 * and fresh paths all build on it.
 */
#include "view/ViewStateRules.h"

#include <algorithm>

namespace zel {

ViewWindow WindowOfState(const ViewState& state, const ViewLayout& layout, uint32_t sampleCount) {
  // An out-of-range zoom level gives length 0, and both the length and the sample count are raised
  // to at least 1.
  const uint32_t length =
      state.zoomLevel < ViewState::kZoomLevels ? state.zoomTable[state.zoomLevel] : 0;
  return {layout.Left(), layout.Right(), state.windowStart, std::max(length, 1u),
          std::max(sampleCount, 1u)};
}

void ResetViewState(ViewState& state, const ViewLayout& layout, uint32_t sampleCount) {
  ClearHistory(state);
  state.timeMarkSet = 0;
  // The zoom table is rebuilt before WindowOfState reads it below.
  BuildZoomTable(layout.Columns(), sampleCount, state);
  state.windowStart = 0;
  state.cursorPos = 0;
  state.cursorColumn = WindowOfState(state, layout, sampleCount).ColumnOfPosition(0);
}

ViewState RestoredViewState(const ViewState& saved, const ViewLayout& layout,
                            uint32_t sampleCount) {
  ViewState state = saved;
  SanitiseViewState(state, sampleCount, layout.Columns());
  const ViewWindow window = WindowOfState(state, layout, sampleCount);
  if (!window.IsVisible(state.cursorPos))
    state.windowStart =
        RecentredWindowStart(state.cursorPos, state.zoomTable[state.zoomLevel], sampleCount);
  return state;
}

ViewState FreshViewState(uint32_t sampleCount, int width, int height) {
  ViewState state;
  ResetViewState(state, ComputeViewLayout(width, height), sampleCount);
  return state;
}

}  // namespace zel
