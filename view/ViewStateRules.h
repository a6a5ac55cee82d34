#pragma once

#include <cstdint>

#include "model/ViewState.h"
#include "view/ViewGeometry.h"
#include "view/ViewLayout.h"

namespace zel {

// The client area a new waveform file's view state is made for.
inline constexpr int kFreshViewWidth = 1022;
inline constexpr int kFreshViewHeight = 600;

// The shown window of a view state over a layout's plot area.
ViewWindow WindowOfState(const ViewState& state, const ViewLayout& layout, uint32_t sampleCount);

// What the view does after New, a total-time change and an undo of one: history cleared,
// time mark removed, zoom table rebuilt for the plot's columns, whole waveform shown,
// cursor at 0 on the plot's left column.
void ResetViewState(ViewState& state, const ViewLayout& layout, uint32_t sampleCount);

// A saved state as the view takes it back when a file is opened: made safe for the sample
// count and the plot's columns, and the window recentred on a cursor it does not show.
ViewState RestoredViewState(const ViewState& saved, const ViewLayout& layout, uint32_t sampleCount);

// The state a view of a width × height client area has right after it was first shown and
// reset over sampleCount samples.
ViewState FreshViewState(uint32_t sampleCount, int width = kFreshViewWidth,
                         int height = kFreshViewHeight);

}  // namespace zel
