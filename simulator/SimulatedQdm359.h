#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "instrument/Calibration.h"
#include "instrument/Qdm359Protocol.h"

namespace zel {

// Misbehaviour the simulated instrument shows on purpose. Frames are counted from 1 since the
// link was last reset (every open resets it).
struct SimulatedQdm359Faults {
  uint32_t silentAfterFrames = 0;  // 0 = never; after answering this many frames, no replies
  uint32_t noEchoFrame = 0;        // 0 = never; the reply to this frame has a wrong last byte
};

enum class TriggerEdge { Rising, Falling };

// The QDM-359 as seen from its USB bridge: it takes the bytes the program writes, answers
// every register frame with its echo, keeps the registers, takes the raw sample block after
// the data-follows command, and keeps the calibration record in its user area. Whatever it
// receives is described, line by line, to an optional trace sink:
//   in D2 00 09 00 00 2D        a frame received
//   out D2 00 09 00 00 2D       the reply queued for the program
//   no-reply                    the frame was taken but not answered (silent fault)
//   ignored 12 34 56 78 9A BC   six bytes that are not a frame
//   block 8                     a complete sample block of 8 bytes, followed by
//   registers R0=0010 R1=0021 … R10=0000   every register in hex (R1 = the status word)
//   codes 0: 0 2048 4095 …      the codes now held, 16 per line, after the index of the first
//   block-aborted 4 of 8        a link reset cut the block short
class SimulatedQdm359 {
 public:
  using TraceSink = std::function<void(const std::string& line)>;

  SimulatedQdm359(const CalibrationRecord::Bytes& userArea, uint8_t firmwareVersion);

  void SetFaults(const SimulatedQdm359Faults& faults) { faults_ = faults; }
  void SetTrace(TraceSink sink) { trace_ = std::move(sink); }
  // An external trigger source that gives one edge of this kind whenever the instrument
  // becomes armed (data valid set under external start control); none by default.
  void SetTriggerSource(std::optional<TriggerEdge> edge) { triggerSource_ = edge; }

  // Bytes arriving from the program; all are taken.
  void Receive(const uint8_t* bytes, std::size_t count);
  std::size_t PendingReply() const { return reply_.size(); }
  // Moves up to `max` queued reply bytes into `out`; returns how many.
  std::size_t TakeReply(uint8_t* out, std::size_t max);
  // A reset of the USB link: half-received frames or blocks and queued replies are dropped and
  // the frame count starts again. The registers and the waveform stay.
  void ResetLink();
  // Drops queued replies and half-received input, like a purge of both bridge buffers.
  void PurgeLink();

  uint16_t Register(uint8_t reg) const;
  DeviceStatus Status() const;
  const std::vector<uint16_t>& Codes() const { return codes_; }
  CalibrationRecord::Bytes& UserArea() { return userArea_; }

  void SetPortIn(bool level) { portIn_ = level; }
  void SetFirmwareVersion(uint8_t version) { firmwareVersion_ = version; }
  // An edge on the external trigger input: starts an armed instrument whose polarity matches.
  void ApplyTriggerEdge(TriggerEdge edge);

 private:
  void HandleFrame(const Frame& frame);
  void WriteRegister(uint8_t reg, uint16_t value);
  void ReceiveBlock(const uint8_t*& bytes, std::size_t& count);
  void FinishBlock();
  void Trace(const std::string& line) const;

  CalibrationRecord::Bytes userArea_;
  uint8_t firmwareVersion_;
  SimulatedQdm359Faults faults_;
  std::optional<TriggerEdge> triggerSource_;
  TraceSink trace_;

  std::array<uint16_t, kRegisterCount> registers_ = {};
  bool running_ = false;
  bool portIn_ = false;
  std::vector<uint16_t> codes_;

  std::vector<uint8_t> pendingFrame_;
  bool inBlock_ = false;
  uint64_t blockExpected_ = 0;
  uint64_t blockReceived_ = 0;
  std::vector<uint16_t> blockCodes_;
  uint8_t oddByte_ = 0;
  uint32_t framesSinceReset_ = 0;
  std::deque<uint8_t> reply_;
};

}  // namespace zel
