/*
 * Maps sample positions to pixel columns and back for the waveform view, and derives its window
 * starts, marker squares, zoom table and time grid. SanitiseViewState checks a loaded ViewState
 * against these rules, rebuilding the zoom table through BuildZoomTable and emptying a broken
 * history through ClearHistory.
 */
#include "ui/ViewGeometry.h"

#include <algorithm>

namespace zel {

int ViewWindow::ColumnOfPosition(uint32_t position) const {
  const uint64_t end = uint64_t{windowStart} + windowLength;
  if (position > end) return right + 2;
  if (position < windowStart) return left - 2;
  const double columnsPerSample = static_cast<double>(Columns()) / windowLength;
  // Example: columns 10 … 109 over samples 1000 … 1200 give 0.5 columns per sample, so position
  // 1100 lands on column 60 and the end position 1200 on column 110, which is right + 1.
  return left + static_cast<int>(columnsPerSample * (position - windowStart) + 0.5);
}

uint32_t ViewWindow::PositionOfColumn(int x) const {
  if (x > right) return windowStart + windowLength;
  if (x < left) return windowStart;
  const double samplesPerColumn = static_cast<double>(windowLength) / Columns();
  return windowStart + static_cast<uint32_t>(samplesPerColumn * (x - left) + 0.5);
}

bool ViewWindow::IsVisible(uint32_t position) const {
  const int x = ColumnOfPosition(position);
  const bool fromStart = windowStart == 0;
  const bool toEnd = uint64_t{windowStart} + windowLength == sampleCount;
  // The window that holds the waveform's start owns its left border column, the one that
  // reaches the end owns the end point on right + 1.
  const bool leftOk = fromStart ? left <= x : left < x;
  const bool rightOk = toEnd ? x <= right + 1 : x <= right;
  return leftOk && rightOk;
}

uint32_t RecentredWindowStart(uint32_t cursorPos, uint32_t windowLength, uint32_t sampleCount) {
  const uint32_t half = windowLength / 2;
  if (cursorPos < half) return 0;
  // Example with 1000 samples and length 200: cursor 50 gives 0, cursor 500 gives 400, and cursor
  // 950 would run to 1050, so it gives the last full window, 800.
  if (uint64_t{cursorPos} - half + windowLength <= sampleCount) return cursorPos - half;
  return sampleCount > windowLength ? sampleCount - windowLength : 0;
}

uint32_t AutoScrollWindowStart(const ViewWindow& window, int x) {
  const uint32_t n = window.windowLength;
  const int span = window.right - window.left;
  // 25 columns' worth of samples: 1000 samples over a span of 99 give 1000 / 99 × 25 ≈ 252.
  uint32_t step = span > 0 ? static_cast<uint32_t>(static_cast<double>(n) / span * 25) : n;
  step = std::clamp(step, 1u, std::max(n, 1u));
  if (x <= window.left) return step >= window.windowStart ? 0 : window.windowStart - step;
  if (x >= window.right + 1) {
    const uint32_t last = window.sampleCount > n ? window.sampleCount - n : 0;
    return static_cast<uint32_t>(std::min<uint64_t>(uint64_t{window.windowStart} + step, last));
  }
  return window.windowStart;
}

PixelRect CursorMarkerRect(int column) {
  // Columns column - 5 … column + 5 and rows 24 … 34; the time-mark square below starts at row 36.
  return {column - 5, 24, column + 6, 35};
}

PixelRect TimeMarkMarkerRect(int column) {
  return {column - 5, 36, column + 6, 47};
}

void BuildZoomTable(int columns, uint32_t sampleCount, ViewState& state) {
  state.zoomTable.fill(0);
  state.zoomTable[0] = sampleCount;
  state.zoomLevelCount = 0;
  state.zoomLevel = 0;
  state.standardZoomLevel = 0;
  state.zoomAvailable = 0;
  const int64_t minWindow = std::max(columns, 0) / 8;
  if (minWindow >= sampleCount || minWindow == 0) return;
  uint32_t level = 0;
  // Halves until an entry reaches minWindow or the table fills: 800 columns and 10000 samples give
  // minWindow 100 and lengths 10000 … 156, 78, so there are seven levels above level 0.
  while (state.zoomTable[level] > minWindow && level + 1 < ViewState::kZoomLevels) {
    state.zoomTable[level + 1] = state.zoomTable[level] >> 1;
    ++level;
  }
  state.zoomLevelCount = level;
  state.standardZoomLevel = level / 2;
  state.zoomAvailable = 1;
}

int64_t TimeGridStep(int64_t samplingTime, uint32_t windowLength) {
  if (windowLength == 0) return 0;
  const int64_t span = samplingTime * windowLength;
  // A fifth of the window, cut to its leading digit: 1000 ns × 2000 samples / 5 = 400000, which is
  // digit 4 over five decades, giving a step of 500000 ns.
  int64_t q = span / std::min<int64_t>(windowLength, 5);
  int decades = 0;
  while (q >= 10) {
    q /= 10;
    ++decades;
  }
  static constexpr int64_t kRounded[10] = {0, 1, 2, 2, 5, 5, 5, 5, 10, 10};
  // A negative span leaves q negative and gives a step of 0, as does a span shorter than the
  // divisor.
  int64_t step = q >= 0 ? kRounded[q] : 0;
  while (decades-- > 0) step *= 10;
  return step;
}

std::vector<uint32_t> TimeGridPositions(uint32_t windowStart, uint32_t windowLength,
                                        uint32_t stepSamples) {
  std::vector<uint32_t> positions;
  if (windowStart == 0) positions.push_back(0);
  if (stepSamples == 0) return positions;
  const uint64_t end = uint64_t{windowStart} + windowLength;
  // Starts at the first multiple after windowStart: start 1000, length 1000 and step 300 give
  // 1200, 1500 and 1800; 2000 is the window's end and is left out.
  for (uint64_t p = (uint64_t{windowStart} / stepSamples + 1) * stepSamples; p < end;
       p += stepSamples)
    positions.push_back(static_cast<uint32_t>(p));
  return positions;
}

void ClearHistory(ViewState& state) {
  state.history.fill(0);
  state.historyHead = 0;
  state.historyWrite = 0;
  state.historyRead = ViewState::kHistorySize - 1;
  state.historyEmpty = 1;
  state.canStepBack = 0;
  state.canStepForward = 0;
  state.stepping = 0;
}

namespace {

// A zoom table as BuildZoomTable makes one, for any plot width: level 0 shows every sample and
// each level up to the highest a shorter, nonempty window.
bool ZoomTableIsValid(const ViewState& state, uint32_t sampleCount) {
  if (state.zoomLevelCount >= ViewState::kZoomLevels || state.zoomLevel > state.zoomLevelCount ||
      (state.zoomAvailable == 0 && state.zoomLevelCount != 0) ||
      state.zoomTable[0] != sampleCount) {
    return false;
  }
  for (uint32_t level = 1; level <= state.zoomLevelCount; ++level) {
    const uint32_t length = state.zoomTable[level];
    if (length == 0 || length >= state.zoomTable[level - 1]) return false;
  }
  return true;
}

}  // namespace

bool SanitiseViewState(ViewState& state, uint32_t sampleCount, int columns) {
  const ViewState original = state;
  if (!ZoomTableIsValid(state, sampleCount)) {
    // A rebuilt table resets the level to 0, whose window holds everything, so the start goes back
    // to 0.
    BuildZoomTable(columns, sampleCount, state);
    state.windowStart = 0;
  }
  if (state.standardZoomLevel > state.zoomLevelCount)
    state.standardZoomLevel = state.zoomLevelCount / 2;
  const uint32_t length = state.zoomTable[state.zoomLevel];
  // The table now has zoomTable[0] equal to sampleCount and shorter levels above it, so length
  // never exceeds sampleCount and this cannot wrap.
  if (uint64_t{state.windowStart} + length > sampleCount) state.windowStart = sampleCount - length;
  state.cursorPos = std::min(state.cursorPos, sampleCount);
  if (state.timeMarkSet != 0 && state.timeMarkPos > sampleCount) state.timeMarkSet = 0;
  for (uint32_t& entry : state.history) entry = std::min(entry, sampleCount);
  if (state.historyHead >= ViewState::kHistorySize ||
      state.historyWrite >= ViewState::kHistorySize || state.historyRead >= ViewState::kHistorySize)
    ClearHistory(state);
  return !(state == original);
}

}  // namespace zel
