/*
 * Builds and reads the QDM-359's six-byte register frames, and maps the configuration and status
 * register words to and from their structured fields. Write frames carry a 16-bit value
 * little-endian in bytes 3 and 4, and FrameValue reads it back from the same place. A reply is
 * matched to its command only by the bytes that never change.
 */
#include "instrument/Qdm359Protocol.h"

namespace zel {

// Byte 3 takes the low byte and byte 4 the high byte, so writing 0x1234 to REG_CONFIG gives D2 00
// 07 34 12 2D.
Frame WriteFrame(uint8_t reg, uint16_t value) {
  return {kWriteFrameStart,
          0x00,
          reg,
          static_cast<uint8_t>(value & 0xFF),
          static_cast<uint8_t>(value >> 8),
          kWriteFrameEnd};
}

Frame ReadFrame(uint8_t reg) {
  return {kReadFrameStart, 0x00, reg, 0x00, 0x00, kReadFrameEnd};
}

bool ReplyEchoes(const Frame& command, const Frame& reply) {
  return reply[0] == command[0] && reply[1] == command[1] && reply[5] == command[5];
}

uint16_t FrameValue(const Frame& frame) {
  // frame[4] is promoted to int before the shift, so the high byte is not lost before the cast
  // back to 16 bits.
  return static_cast<uint16_t>(frame[3] | frame[4] << 8);
}

uint16_t ConfigWord(const OutputSettings& settings) {
  uint16_t word = 0;
  // Only bit 0 of each setting field counts, so a field holding 2 sets no bit.
  if (settings.startControl & 1) word |= kConfigExternalTrigger;
  if (settings.outputMode & 1) word |= kConfigRepeat;
  if (settings.triggerPolarity & 1) word |= kConfigFallingEdge;
  if (settings.outputRange & 1) word |= kConfigRange0To10;
  return word;
}

void ApplyConfigWord(uint16_t word, OutputSettings& settings) {
  settings.startControl = (word & kConfigExternalTrigger) ? 1 : 0;
  settings.outputMode = (word & kConfigRepeat) ? 1 : 0;
  settings.triggerPolarity = (word & kConfigFallingEdge) ? 1 : 0;
  settings.outputRange = (word & kConfigRange0To10) ? 1 : 0;
}

DeviceStatus DeviceStatus::FromWord(uint16_t word) {
  DeviceStatus s;
  s.running = word & kStatusRunning;
  s.dataValid = word & kStatusDataValid;
  s.portIn = word & kStatusPortIn;
  s.portOut = word & kStatusPortOut;
  // The shift leaves only bits 12..15, so the version read is 0..15; ToWord masks it the same way,
  // and the two stay inverse for those fields.
  s.firmwareVersion = static_cast<uint8_t>(word >> kStatusFirmwareShift);
  return s;
}

uint16_t DeviceStatus::ToWord() const {
  uint16_t word = static_cast<uint16_t>((firmwareVersion & 0x0F) << kStatusFirmwareShift);
  if (running) word |= kStatusRunning;
  if (dataValid) word |= kStatusDataValid;
  if (portIn) word |= kStatusPortIn;
  if (portOut) word |= kStatusPortOut;
  return word;
}

}  // namespace zel
