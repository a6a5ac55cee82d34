#pragma once

#include <cstdint>
#include <vector>

#include "model/ViewState.h"
#include "ui/ViewLayout.h"

namespace zel {

// The shown window of samples laid over the plot area's columns left … right. Position p
// stands for p × sampling time; the window shows windowStart … windowStart + windowLength,
// its first position on column left and its end position on column right + 1.
struct ViewWindow {
  int left = 0;
  int right = 0;
  uint32_t windowStart = 0;
  uint32_t windowLength = 1;
  uint32_t sampleCount = 1;

  int Columns() const { return right - left + 1; }
  // The column of a position; positions outside the window give columns off the plot
  // (right + 2 after it, left - 2 before it).
  int ColumnOfPosition(uint32_t position) const;
  // The position nearest to a column; columns beyond the plot give the window's ends.
  uint32_t PositionOfColumn(int x) const;
  // Whether a position is shown. A position on the border of two windows belongs to one
  // of them only; the end point only to a window that reaches the end of the waveform.
  bool IsVisible(uint32_t position) const;
};

// The window start that puts the cursor in the middle of a window of the given length,
// without running past either end of the waveform.
uint32_t RecentredWindowStart(uint32_t cursorPos, uint32_t windowLength, uint32_t sampleCount);

// Fills the zoom fields of a view state: level 0 shows all samples, each next level half
// as many, down to the narrowest window of columns / 8 samples (at least 8 columns per
// sample). Without room to zoom, zoomAvailable and the level fields are 0.
void BuildZoomTable(int columns, uint32_t sampleCount, ViewState& state);

// The time grid's step in nanoseconds for a window of windowLength samples of
// samplingTime ns: about a fifth of the window, rounded to 1, 2 or 5 times a power of ten.
int64_t TimeGridStep(int64_t samplingTime, uint32_t windowLength);

// The positions that get a time grid mark: 0 when the window starts at 0, and the
// multiples of stepSamples strictly inside the window.
std::vector<uint32_t> TimeGridPositions(uint32_t windowStart, uint32_t windowLength,
                                        uint32_t stepSamples);

// The window start after one step of automatic scrolling while the cursor is dragged to
// column x outside the window: 25 columns' worth of samples (at least one, at most the
// window) towards the side of x, never past either end of the waveform. A column between
// the plot's edges leaves the window where it is.
uint32_t AutoScrollWindowStart(const ViewWindow& window, int x);

// The 11 × 11 marker squares that follow the cursor and the time mark, as hit areas
// (Contains takes left … right - 1, top … bottom - 1).
PixelRect CursorMarkerRect(int column);
PixelRect TimeMarkMarkerRect(int column);

// Makes a view state read from a file safe to show over sampleCount samples: a zoom table
// with any invalid entry (level 0 not the whole waveform, a level up to the highest that is
// empty or not shorter than the one below it, a level past the highest) is rebuilt for the
// plot's columns, the window is kept inside the waveform, positions past the end are pulled back
// to it (a time mark past it is removed) and broken history indexes empty the history.
// A state the view wrote itself passes unchanged. Gives true when anything was changed.
bool SanitiseViewState(ViewState& state, uint32_t sampleCount, int columns);

// Empties the position history: no entries, nothing to step to.
void ClearHistory(ViewState& state);

}  // namespace zel
