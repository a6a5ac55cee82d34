/*
 * Carries out the instrument commands as register reads and writes over an InstrumentLink. Every
 * register exchange goes through Exchange: it sends one frame, reads one reply frame of the same
 * size, and accepts the reply only when ReplyEchoes matches it to the command. Commands made of
 * several exchanges return at the first failing status. DevWriteSamples also sends raw bytes
 * outside the frame format, between a data-follows control write and a status read.
 */
#include "instrument/DeviceCommands.h"

#include <algorithm>
#include <bit>
#include <vector>

namespace zel {
namespace {

LinkStatus Exchange(InstrumentLink& link, const Frame& command, uint16_t* value = nullptr) {
  Frame reply = {};
  if (LinkStatus status = link.Transact(command.data(), kFrameBytes, reply.data(), kFrameBytes);
      !status.Ok()) {
    return status;
  }
  // A reply that does not echo the command is reported as LinkShortTransfer, and no value is
  // stored.
  if (!ReplyEchoes(command, reply)) return LinkShortTransfer;
  if (value != nullptr) *value = FrameValue(reply);
  return LinkOk;
}

LinkStatus WriteRegister(InstrumentLink& link, uint8_t reg, uint16_t value) {
  return Exchange(link, WriteFrame(reg, value));
}

LinkStatus ReadRegister(InstrumentLink& link, uint8_t reg, uint16_t& value) {
  return Exchange(link, ReadFrame(reg), &value);
}

uint16_t High(uint32_t x) {
  return static_cast<uint16_t>(x >> 16);
}
uint16_t Low(uint32_t x) {
  return static_cast<uint16_t>(x & 0xFFFF);
}

}  // namespace

LinkStatus DevStart(InstrumentLink& link) {
  return WriteRegister(link, REG_CONTROL, kControlStart);
}

LinkStatus DevStop(InstrumentLink& link) {
  return WriteRegister(link, REG_CONTROL, kControlStop);
}

LinkStatus DevSetDataValid(InstrumentLink& link, uint32_t flag) {
  // Only 1 sets the flag; 0, 2 or any other value writes 0.
  return WriteRegister(link, REG_DATA_VALID, flag == 1 ? 1 : 0);
}

LinkStatus DevWriteOutputSettings(InstrumentLink& link, const OutputSettings& settings) {
  if (LinkStatus status =
          WriteRegister(link, REG_REPEAT, static_cast<uint16_t>(settings.repeatCount - 1));
      !status.Ok()) {
    return status;
  }
  return WriteRegister(link, REG_CONFIG, ConfigWord(settings));
}

LinkStatus DevReadOutputSettings(InstrumentLink& link, OutputSettings& settings) {
  uint16_t repeat = 0, config = 0;
  if (LinkStatus status = ReadRegister(link, REG_REPEAT, repeat); !status.Ok()) return status;
  if (LinkStatus status = ReadRegister(link, REG_CONFIG, config); !status.Ok()) return status;
  // Undoes the minus one of the write; a value of 0xFFFF read back wraps to 0 in 16 bits.
  settings.repeatCount = static_cast<uint16_t>(repeat + 1);
  ApplyConfigWord(config, settings);
  return LinkOk;
}

LinkStatus DevWriteLengths(InstrumentLink& link, uint32_t sampleCount, uint32_t samplingTime100) {
  // Both are sent as value minus one, split into 16-bit halves: 100000 samples give n =
  // 0x0001869F, so the high word is 0x0001 and the low word 0x869F.
  const uint32_t n = sampleCount - 1, p = samplingTime100 - 1;
  const struct {
    uint8_t reg;
    uint16_t value;
  } writes[] = {{REG_COUNT_HIGH, High(n)},
                {REG_COUNT_LOW, Low(n)},
                {REG_PERIOD_HIGH, High(p)},
                {REG_PERIOD_LOW, Low(p)}};
  // Written in the table's order, high before low, stopping at the first failure.
  for (const auto& w : writes) {
    if (LinkStatus status = WriteRegister(link, w.reg, w.value); !status.Ok()) return status;
  }
  return LinkOk;
}

LinkStatus DevWriteZeroCode(InstrumentLink& link, uint16_t code) {
  return WriteRegister(link, REG_ZERO_CODE, code);
}

LinkStatus DevWriteSamples(InstrumentLink& link, const uint16_t* codes, uint32_t byteCount,
                           const BlockProgress& progress) {
  if (LinkStatus status = WriteRegister(link, REG_CONTROL, kControlDataFollows); !status.Ok()) {
    return status;
  }
  // The block is LE16 on the wire; on a little-endian machine the code buffer already is.
  std::vector<uint8_t> swapped;
  const uint8_t* block = reinterpret_cast<const uint8_t*>(codes);
  if constexpr (std::endian::native != std::endian::little) {
    swapped.resize(byteCount);
    for (uint32_t i = 0; i < byteCount; ++i) {
      // Byte i is the low byte of codes[i / 2] when i is even and its high byte when i is odd,
      // which lays the block out little-endian on any host.
      swapped[i] = static_cast<uint8_t>(codes[i / 2] >> (8 * (i % 2)));
    }
    block = swapped.data();
  }
  LinkStatus status = LinkOk;
  if (!progress) {
    status = link.Transact(block, byteCount, nullptr, 0);
  } else {
    // The first report comes before any sample byte; false there ends the command after only the
    // data-follows write.
    if (!progress(0, byteCount)) return LinkShortTransfer;
    for (uint32_t sent = 0; sent < byteCount && status.Ok();) {
      // For example, 40000 bytes go out as 16384, 16384 and 7232.
      const uint32_t piece = std::min(kBlockPieceBytes, byteCount - sent);
      status = link.Transact(block + sent, piece, nullptr, 0);
      if (!status.Ok()) break;
      sent += piece;
      // The piece just reported has already been sent when false stops the loop.
      if (!progress(sent, byteCount)) status = LinkShortTransfer;
    }
  }
  if (!status.Ok()) return status;
  uint16_t ignored = 0;
  // The status word itself is discarded; only a successful read counts as confirmation.
  return ReadRegister(link, REG_STATUS, ignored);
}

LinkStatus DevReadStatus(InstrumentLink& link, DeviceStatus& status) {
  uint16_t word = 0;
  if (LinkStatus code = ReadRegister(link, REG_STATUS, word); !code.Ok()) return code;
  status = DeviceStatus::FromWord(word);
  return LinkOk;
}

LinkStatus DevWritePortOut(InstrumentLink& link, bool on) {
  return WriteRegister(link, REG_PORT_OUT, on ? 1 : 0);
}

LinkStatus DevReadCalibration(InstrumentLink& link, CalibrationLine& line0,
                              CalibrationLine& line1) {
  CalibrationRecord::Bytes record = {};
  if (LinkStatus status = link.ReadUserArea(record.data()); !status.Ok()) return status;
  return CalibrationLines(record, line0, line1);
}

}  // namespace zel
