#pragma once

#include <array>
#include <cstdint>

namespace zel {

// The waveform view's saved state: cursor, time mark, shown window, position history and
// zoom table. The view fills it; the waveform file stores it with every field widened to
// a 4-byte word.
struct ViewState {
  static constexpr std::size_t kHistorySize = 128;
  static constexpr std::size_t kZoomLevels = 32;

  uint32_t cursorPos = 0;
  uint32_t windowStart = 0;
  int32_t cursorColumn = 0;
  uint8_t timeMarkSet = 0;
  uint32_t timeMarkPos = 0;
  int32_t timeMarkColumn = 0;
  std::array<uint32_t, kHistorySize> history{};
  uint32_t historyHead = 0;
  uint32_t historyWrite = 0;
  uint32_t historyRead = 0;
  uint8_t historyEmpty = 0;
  uint8_t canStepBack = 0;
  uint8_t canStepForward = 0;
  uint8_t stepping = 0;
  uint8_t zoomAvailable = 0;
  uint8_t reserved = 0;  // 0 when the view is first shown; carried through unchanged
  std::array<uint32_t, kZoomLevels> zoomTable{};
  uint32_t standardZoomLevel = 0;
  uint32_t zoomLevelCount = 0;
  uint32_t zoomLevel = 0;

  bool operator==(const ViewState&) const = default;
};

}  // namespace zel
