#pragma once

#include <array>
#include <cstdint>

#include "model/OutputSettings.h"

namespace zel {

// The QDM-359's register protocol in one place. Every command is a 6-byte frame answered by a
// 6-byte reply whose bytes 0, 1 and 5 echo the command:
//   write: D2 00 reg value(LE16) 2D      read: B4 00 reg 00 00 4B
// (the last byte is the one's complement of the first). The only other traffic is the raw
// block of LE16 sample codes that follows a data-follows command.
inline constexpr uint32_t kFrameBytes = 6;
using Frame = std::array<uint8_t, kFrameBytes>;

inline constexpr uint8_t kWriteFrameStart = 0xD2;
inline constexpr uint8_t kWriteFrameEnd = 0x2D;
inline constexpr uint8_t kReadFrameStart = 0xB4;
inline constexpr uint8_t kReadFrameEnd = 0x4B;

// Register map.
inline constexpr uint8_t REG_CONTROL = 0;
inline constexpr uint8_t REG_STATUS = 1;
inline constexpr uint8_t REG_COUNT_LOW = 2;   // low 16 bits of (sample count - 1)
inline constexpr uint8_t REG_COUNT_HIGH = 3;  // high 16 bits of (sample count - 1)
inline constexpr uint8_t REG_PERIOD_LOW = 4;  // low 16 bits of (sampling time in 100 ns - 1)
inline constexpr uint8_t REG_PERIOD_HIGH = 5;
inline constexpr uint8_t REG_REPEAT = 6;  // repeat count - 1
inline constexpr uint8_t REG_CONFIG = 7;
inline constexpr uint8_t REG_ZERO_CODE = 8;
inline constexpr uint8_t REG_DATA_VALID = 9;
inline constexpr uint8_t REG_PORT_OUT = 10;
inline constexpr uint8_t kRegisterCount = 11;

// REG_CONTROL values.
inline constexpr uint16_t kControlStart = 0x0001;
inline constexpr uint16_t kControlStop = 0x0002;
inline constexpr uint16_t kControlDataFollows = 0x0010;

// REG_CONFIG bits; all others are written as 0 and ignored when read.
inline constexpr uint16_t kConfigExternalTrigger = 1u << 1;  // startControl
inline constexpr uint16_t kConfigRepeat = 1u << 2;           // outputMode
inline constexpr uint16_t kConfigFallingEdge = 1u << 9;      // triggerPolarity
inline constexpr uint16_t kConfigRange0To10 = 1u << 15;      // outputRange

// REG_STATUS bits.
inline constexpr uint16_t kStatusRunning = 1u << 0;
inline constexpr uint16_t kStatusDataValid = 1u << 5;
inline constexpr uint16_t kStatusPortIn = 1u << 8;
inline constexpr uint16_t kStatusPortOut = 1u << 9;
inline constexpr int kStatusFirmwareShift = 12;  // bits 12..15, 0 = not reported

// Sample codes: 12-bit DAC values, at most 262144 of them in one waveform.
inline constexpr uint16_t kMaxDacCode = 4095;
inline constexpr uint32_t kMaxSampleCodes = 262144;

Frame WriteFrame(uint8_t reg, uint16_t value);
Frame ReadFrame(uint8_t reg);
// The reply echoes bytes 0, 1 and 5 of its command; bytes 2..4 are not compared.
bool ReplyEchoes(const Frame& command, const Frame& reply);
uint16_t FrameValue(const Frame& frame);

uint16_t ConfigWord(const OutputSettings& settings);
// Takes the four configuration bits into `settings`, leaving its other fields alone.
void ApplyConfigWord(uint16_t word, OutputSettings& settings);

// The REG_STATUS fields the program uses.
struct DeviceStatus {
  bool running = false;
  bool dataValid = false;
  bool portIn = false;
  bool portOut = false;
  uint8_t firmwareVersion = 0;

  static DeviceStatus FromWord(uint16_t word);
  uint16_t ToWord() const;
  bool operator==(const DeviceStatus&) const = default;
};

}  // namespace zel
