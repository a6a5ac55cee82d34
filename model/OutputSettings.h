#pragma once

#include <array>
#include <cstdint>

namespace zel {

// The instrument's output settings as the document keeps them: a packed 6-byte record
// (start control, output mode, trigger polarity, repeat count LE16, output range).
struct OutputSettings {
  static constexpr std::size_t kBytes = 6;

  uint8_t startControl = 0;     // 0 remote from the PC, 1 external trigger
  uint8_t outputMode = 0;       // 0 continuous, 1 repeat
  uint8_t triggerPolarity = 0;  // 0 rising edge, 1 falling edge
  uint16_t repeatCount = 1;     // 1 … 256
  uint8_t outputRange = 0;      // 0 "-5V～+5V", 1 "0V～+10V"

  std::array<uint8_t, kBytes> ToBytes() const {
    return {startControl,
            outputMode,
            triggerPolarity,
            static_cast<uint8_t>(repeatCount & 0xFF),
            static_cast<uint8_t>(repeatCount >> 8),
            outputRange};
  }
  static OutputSettings FromBytes(const std::array<uint8_t, kBytes>& b) {
    OutputSettings s;
    s.startControl = b[0];
    s.outputMode = b[1];
    s.triggerPolarity = b[2];
    s.repeatCount = static_cast<uint16_t>(b[3] | (b[4] << 8));
    s.outputRange = b[5];
    return s;
  }
  bool operator==(const OutputSettings&) const = default;
};

}  // namespace zel
