#include "instrument/DeviceCommands.h"

#include <algorithm>
#include <bit>
#include <vector>

namespace zel {
namespace {

uint32_t Exchange(InstrumentLink& link, const Frame& command, uint16_t* value = nullptr) {
  Frame reply = {};
  if (uint32_t status = link.Transact(command.data(), kFrameBytes, reply.data(), kFrameBytes);
      status != LinkOk) {
    return status;
  }
  if (!ReplyEchoes(command, reply)) return LinkShortTransfer;
  if (value != nullptr) *value = FrameValue(reply);
  return LinkOk;
}

uint32_t WriteRegister(InstrumentLink& link, uint8_t reg, uint16_t value) {
  return Exchange(link, WriteFrame(reg, value));
}

uint32_t ReadRegister(InstrumentLink& link, uint8_t reg, uint16_t& value) {
  return Exchange(link, ReadFrame(reg), &value);
}

uint16_t High(uint32_t x) {
  return static_cast<uint16_t>(x >> 16);
}
uint16_t Low(uint32_t x) {
  return static_cast<uint16_t>(x & 0xFFFF);
}

}  // namespace

uint32_t DevStart(InstrumentLink& link) {
  return WriteRegister(link, REG_CONTROL, kControlStart);
}

uint32_t DevStop(InstrumentLink& link) {
  return WriteRegister(link, REG_CONTROL, kControlStop);
}

uint32_t DevSetDataValid(InstrumentLink& link, uint32_t flag) {
  return WriteRegister(link, REG_DATA_VALID, flag == 1 ? 1 : 0);
}

uint32_t DevWriteOutputSettings(InstrumentLink& link, const OutputSettings& settings) {
  if (uint32_t status =
          WriteRegister(link, REG_REPEAT, static_cast<uint16_t>(settings.repeatCount - 1));
      status != LinkOk) {
    return status;
  }
  return WriteRegister(link, REG_CONFIG, ConfigWord(settings));
}

uint32_t DevReadOutputSettings(InstrumentLink& link, OutputSettings& settings) {
  uint16_t repeat = 0, config = 0;
  if (uint32_t status = ReadRegister(link, REG_REPEAT, repeat); status != LinkOk) return status;
  if (uint32_t status = ReadRegister(link, REG_CONFIG, config); status != LinkOk) return status;
  settings.repeatCount = static_cast<uint16_t>(repeat + 1);
  ApplyConfigWord(config, settings);
  return LinkOk;
}

uint32_t DevWriteLengths(InstrumentLink& link, uint32_t sampleCount, uint32_t samplingTime100) {
  const uint32_t n = sampleCount - 1, p = samplingTime100 - 1;
  const struct {
    uint8_t reg;
    uint16_t value;
  } writes[] = {{REG_COUNT_HIGH, High(n)},
                {REG_COUNT_LOW, Low(n)},
                {REG_PERIOD_HIGH, High(p)},
                {REG_PERIOD_LOW, Low(p)}};
  for (const auto& w : writes) {
    if (uint32_t status = WriteRegister(link, w.reg, w.value); status != LinkOk) return status;
  }
  return LinkOk;
}

uint32_t DevWriteZeroCode(InstrumentLink& link, uint16_t code) {
  return WriteRegister(link, REG_ZERO_CODE, code);
}

uint32_t DevWriteSamples(InstrumentLink& link, const uint16_t* codes, uint32_t byteCount,
                         const BlockProgress& progress) {
  if (uint32_t status = WriteRegister(link, REG_CONTROL, kControlDataFollows); status != LinkOk) {
    return status;
  }
  // The block is LE16 on the wire; on a little-endian machine the code buffer already is.
  std::vector<uint8_t> swapped;
  const uint8_t* block = reinterpret_cast<const uint8_t*>(codes);
  if constexpr (std::endian::native != std::endian::little) {
    swapped.resize(byteCount);
    for (uint32_t i = 0; i < byteCount; ++i) {
      swapped[i] = static_cast<uint8_t>(codes[i / 2] >> (8 * (i % 2)));
    }
    block = swapped.data();
  }
  uint32_t status = LinkOk;
  if (!progress) {
    status = link.Transact(block, byteCount, nullptr, 0);
  } else {
    if (!progress(0, byteCount)) return LinkShortTransfer;
    for (uint32_t sent = 0; sent < byteCount && status == LinkOk;) {
      const uint32_t piece = std::min(kBlockPieceBytes, byteCount - sent);
      status = link.Transact(block + sent, piece, nullptr, 0);
      if (status != LinkOk) break;
      sent += piece;
      if (!progress(sent, byteCount)) status = LinkShortTransfer;
    }
  }
  if (status != LinkOk) return status;
  uint16_t ignored = 0;
  return ReadRegister(link, REG_STATUS, ignored);
}

uint32_t DevReadStatus(InstrumentLink& link, DeviceStatus& status) {
  uint16_t word = 0;
  if (uint32_t code = ReadRegister(link, REG_STATUS, word); code != LinkOk) return code;
  status = DeviceStatus::FromWord(word);
  return LinkOk;
}

uint32_t DevWritePortOut(InstrumentLink& link, bool on) {
  return WriteRegister(link, REG_PORT_OUT, on ? 1 : 0);
}

uint32_t DevReadCalibration(InstrumentLink& link, CalibrationLine& line0, CalibrationLine& line1) {
  CalibrationRecord::Bytes record = {};
  if (uint32_t status = link.ReadUserArea(record.data()); status != LinkOk) return status;
  return CalibrationLines(record, line0, line1);
}

}  // namespace zel
