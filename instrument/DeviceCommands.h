#pragma once

#include <cstdint>
#include <functional>

#include "instrument/Calibration.h"
#include "instrument/InstrumentLink.h"
#include "instrument/Qdm359Protocol.h"
#include "model/OutputSettings.h"

namespace zel {

// The QDM-359's commands, each a short sequence of register exchanges over an opened link.
// Every one returns a link status; a multi-frame command stops at the first failing
// frame, and the frames before it have already taken effect in the instrument.

LinkStatus DevStart(InstrumentLink& link);
LinkStatus DevStop(InstrumentLink& link);
// Marks the instrument's waveform complete (flag 1) or not (anything else).
LinkStatus DevSetDataValid(InstrumentLink& link, uint32_t flag);
LinkStatus DevWriteOutputSettings(InstrumentLink& link, const OutputSettings& settings);
// Reads the repeat count and the four configuration bits into `settings`; its other fields
// are left alone.
LinkStatus DevReadOutputSettings(InstrumentLink& link, OutputSettings& settings);
// Sample count n (1 … 2^32) and sampling time p in 100 ns units, each sent as value - 1.
LinkStatus DevWriteLengths(InstrumentLink& link, uint32_t sampleCount, uint32_t samplingTime100);
LinkStatus DevWriteZeroCode(InstrumentLink& link, uint16_t code);
// Watches the sample block on its way: told the bytes sent so far of `total`; returning false
// ends the block there.
using BlockProgress = std::function<bool(uint32_t sent, uint32_t total)>;
// Pieces a watched block is written in: small enough to report progress several times a
// second on a slow link, large enough to cost nothing on a fast one.
inline constexpr uint32_t kBlockPieceBytes = 16384;

// The data-follows command, the codes as one raw LE16 block of `byteCount` bytes, then a
// status read that confirms the block arrived. Without `progress` the block goes out in one
// write; with it, in pieces of kBlockPieceBytes (each under the link's write timeout),
// reported after each. A block ended by `progress` returns LinkShortTransfer, as a short
// write does.
LinkStatus DevWriteSamples(InstrumentLink& link, const uint16_t* codes, uint32_t byteCount,
                           const BlockProgress& progress = {});
LinkStatus DevReadStatus(InstrumentLink& link, DeviceStatus& status);
LinkStatus DevWritePortOut(InstrumentLink& link, bool on);
// Reads and checks the calibration record: line0 for -5 V … +5 V, line1 for 0 V … +10 V.
LinkStatus DevReadCalibration(InstrumentLink& link, CalibrationLine& line0, CalibrationLine& line1);

}  // namespace zel
