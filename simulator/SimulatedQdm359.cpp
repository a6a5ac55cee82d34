/*
 * Bytes from the program enter through Receive, which gathers them into six-byte frames or, after
 * the data-follows command, passes them to ReceiveBlock until the announced block length is
 * reached. HandleFrame checks a frame's marker bytes, counts it, applies the silent and no-echo
 * faults, queues the echo (carrying the register value for a read) and only then applies a write
 * through WriteRegister. TakeReply drains the queued bytes in order, while ResetLink and PurgeLink
 * drop half-received input and queued replies. Each step is described to the optional trace sink.
 */
#include "simulator/SimulatedQdm359.h"

#include <algorithm>
#include <charconv>

namespace zel {
namespace {

// Fills from the right with the low `digits` hex digits, zero-padded and upper case, dropping any
// higher ones: Hex(0x2D, 2) gives "2D" and Hex(0x21, 4) gives "0021".
std::string Hex(uint32_t value, int digits) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text(digits, '0');
  for (int i = digits - 1; i >= 0; --i, value >>= 4) text[i] = kDigits[value & 0xF];
  return text;
}

std::string FrameText(const char* what, const Frame& frame) {
  std::string line = what;
  for (uint8_t b : frame) line += " " + Hex(b, 2);
  return line;
}

// 24 characters hold any uint64_t, which needs at most 20 digits.
std::string Decimal(uint64_t value) {
  char buffer[24];
  auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  return std::string(buffer, end);
}

// Only the start and end markers are checked here; HandleFrame also requires the second byte to be
// 0.
bool IsWriteFrame(const Frame& f) {
  return f[0] == kWriteFrameStart && f[5] == kWriteFrameEnd;
}
bool IsReadFrame(const Frame& f) {
  return f[0] == kReadFrameStart && f[5] == kReadFrameEnd;
}

}  // namespace

SimulatedQdm359::SimulatedQdm359(const CalibrationRecord::Bytes& userArea, uint8_t firmwareVersion)
    : userArea_(userArea), firmwareVersion_(firmwareVersion) {}

void SimulatedQdm359::Receive(const uint8_t* bytes, std::size_t count) {
  // A frame whose write starts a block sets inBlock_ part way through the loop, so the rest of the
  // same buffer goes to ReceiveBlock, which advances bytes and count itself.
  while (count > 0) {
    if (inBlock_) {
      ReceiveBlock(bytes, count);
      continue;
    }
    pendingFrame_.push_back(*bytes++);
    --count;
    if (pendingFrame_.size() == kFrameBytes) {
      Frame frame;
      std::copy(pendingFrame_.begin(), pendingFrame_.end(), frame.begin());
      pendingFrame_.clear();
      HandleFrame(frame);
    }
  }
}

std::size_t SimulatedQdm359::TakeReply(uint8_t* out, std::size_t max) {
  // A short `max` leaves the remaining reply bytes queued for the next call, in order.
  const std::size_t n = std::min(max, reply_.size());
  std::copy_n(reply_.begin(), n, out);
  reply_.erase(reply_.begin(), reply_.begin() + static_cast<std::ptrdiff_t>(n));
  return n;
}

void SimulatedQdm359::ResetLink() {
  PurgeLink();
  framesSinceReset_ = 0;
}

void SimulatedQdm359::PurgeLink() {
  if (inBlock_) {
    Trace("block-aborted " + Decimal(blockReceived_) + " of " + Decimal(blockExpected_));
    inBlock_ = false;
  }
  pendingFrame_.clear();
  reply_.clear();
}

uint16_t SimulatedQdm359::Register(uint8_t reg) const {
  // The status word is built from live state rather than stored; registers past kRegisterCount
  // read as 0.
  if (reg == REG_STATUS) return Status().ToWord();
  return reg < kRegisterCount ? registers_[reg] : 0;
}

DeviceStatus SimulatedQdm359::Status() const {
  DeviceStatus s;
  s.running = running_;
  s.dataValid = registers_[REG_DATA_VALID] == 1;
  s.portIn = portIn_;
  s.portOut = registers_[REG_PORT_OUT] & 1;
  s.firmwareVersion = firmwareVersion_;
  return s;
}

void SimulatedQdm359::ApplyTriggerEdge(TriggerEdge edge) {
  const uint16_t config = registers_[REG_CONFIG];
  const bool external = config & kConfigExternalTrigger;
  const bool falling = config & kConfigFallingEdge;
  // Starts output only under external trigger, with data valid and a matching polarity: a rising
  // edge while kConfigFallingEdge is set does nothing. An edge never stops output.
  if (external && Status().dataValid && falling == (edge == TriggerEdge::Falling)) running_ = true;
}

void SimulatedQdm359::HandleFrame(const Frame& frame) {
  const bool write = IsWriteFrame(frame), read = IsReadFrame(frame);
  // Such frames are traced but not counted, so they don't move the fault counters.
  if ((!write && !read) || frame[1] != 0) {
    Trace(FrameText("ignored", frame));
    return;
  }
  Trace(FrameText("in", frame));
  ++framesSinceReset_;
  // With silentAfterFrames 3, frames 1 to 3 are answered and every later one until a link reset is
  // not; returning here also leaves a write in that frame unapplied.
  if (faults_.silentAfterFrames != 0 && framesSinceReset_ > faults_.silentAfterFrames) {
    Trace("no-reply");
    return;
  }
  Frame reply = frame;
  if (read) {
    const uint16_t value = Register(frame[2]);
    reply[3] = static_cast<uint8_t>(value & 0xFF);
    reply[4] = static_cast<uint8_t>(value >> 8);
  }
  // Inverting the last byte means the reply no longer ends with the frame's end marker.
  if (framesSinceReset_ == faults_.noEchoFrame) reply[5] = static_cast<uint8_t>(~reply[5]);
  Trace(FrameText("out", reply));
  reply_.insert(reply_.end(), reply.begin(), reply.end());
  // The reply is queued before the write takes effect, so a data block that follows at once
  // is taken as the block.
  if (write) WriteRegister(frame[2], FrameValue(frame));
}

void SimulatedQdm359::WriteRegister(uint8_t reg, uint16_t value) {
  // Writes to the status register or past the register array are dropped without side effects.
  if (reg >= kRegisterCount || reg == REG_STATUS) return;
  registers_[reg] = value;
  switch (reg) {
    case REG_CONTROL:
      if (value == kControlStart) {
        // Under external trigger only an edge starts the output.
        if (Status().dataValid && !(registers_[REG_CONFIG] & kConfigExternalTrigger)) {
          running_ = true;
        }
      } else if (value == kControlStop) {
        running_ = false;
      } else if (value == kControlDataFollows) {
        running_ = false;
        inBlock_ = true;
        // The count registers hold the index of the last sample: high 0 and low 7 mean 8 samples,
        // so 16 bytes. The 64-bit sum keeps 0xFFFFFFFF + 1 from wrapping.
        const uint32_t last =
            static_cast<uint32_t>(registers_[REG_COUNT_HIGH]) << 16 | registers_[REG_COUNT_LOW];
        blockExpected_ = 2 * (static_cast<uint64_t>(last) + 1);
        blockReceived_ = 0;
        blockCodes_.clear();
      }
      break;
    case REG_DATA_VALID:
      if (value == 1 && triggerSource_) ApplyTriggerEdge(*triggerSource_);
      break;
    default:
      break;
  }
}

void SimulatedQdm359::ReceiveBlock(const uint8_t*& bytes, std::size_t& count) {
  // Takes no more than the block still lacks, so bytes past its end stay in count and Receive
  // reads them as frames.
  const std::size_t take =
      static_cast<std::size_t>(std::min<uint64_t>(count, blockExpected_ - blockReceived_));
  for (std::size_t i = 0; i < take; ++i, ++blockReceived_) {
    // Samples arrive low byte first: the pair 00 08 becomes code 2048.
    if (blockReceived_ % 2 == 0) {
      oddByte_ = bytes[i];
    } else if (blockCodes_.size() < kMaxSampleCodes) {
      // The instrument's memory ends at kMaxSampleCodes; a longer block is taken but not kept.
      blockCodes_.push_back(static_cast<uint16_t>(oddByte_ | bytes[i] << 8));
    }
  }
  bytes += take;
  count -= take;
  if (blockReceived_ == blockExpected_) FinishBlock();
}

void SimulatedQdm359::FinishBlock() {
  inBlock_ = false;
  // The finished block replaces the held waveform only now, so an aborted block leaves the
  // previous codes in place.
  codes_.swap(blockCodes_);
  blockCodes_.clear();
  // The register and code dumps are built only when someone listens.
  if (!trace_) return;
  Trace("block " + Decimal(blockExpected_));
  std::string line = "registers";
  for (uint8_t reg = 0; reg < kRegisterCount; ++reg) {
    line += " R" + Decimal(reg) + "=" + Hex(Register(reg), 4);
  }
  Trace(line);
  for (std::size_t first = 0; first < codes_.size(); first += 16) {
    line = "codes " + Decimal(first) + ":";
    const std::size_t end = std::min(codes_.size(), first + 16);
    for (std::size_t i = first; i < end; ++i) line += " " + Decimal(codes_[i]);
    Trace(line);
  }
}

void SimulatedQdm359::Trace(const std::string& line) const {
  if (trace_) trace_(line);
}

}  // namespace zel
