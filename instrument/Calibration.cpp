/*
 * Moves the 52-byte calibration record between its little-endian bytes and CalibrationRecord,
 * checks it, and derives one volt-to-code line per range. FromBytes and ToBytes share the offset
 * constants and the Get/Put helpers, and the ten fields fill bytes 0 to 51 with no gap.
 * CalibrationLines decodes the bytes, checks the sum over the raw bytes and derives both lines.
 * EncodeSamples and ZeroCode use a line's gain and offset to make DAC codes.
 */
#include "instrument/Calibration.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "instrument/Qdm359Protocol.h"

namespace zel {
namespace {

// Field offsets in the record.
constexpr std::size_t kCodeA1 = 10, kCodeB1 = 12, kVoltsA1 = 14, kVoltsB1 = 22;
constexpr std::size_t kCodeA0 = 30, kCodeB0 = 32, kVoltsA0 = 34, kVoltsB0 = 42;
constexpr std::size_t kChecksum = 50;

uint16_t GetU16(const CalibrationRecord::Bytes& b, std::size_t at) {
  // Low byte first; both bytes promote to int before the shift, so no bits are lost before the
  // cast.
  return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}

void PutU16(CalibrationRecord::Bytes& b, std::size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v & 0xFF);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

double GetF64(const CalibrationRecord::Bytes& b, std::size_t at) {
  uint64_t bits = 0;
  // Walks from the last byte down, so the byte at `at` ends as the least significant; the bits are
  // then read as the host's double.
  for (int i = 7; i >= 0; --i) bits = bits << 8 | b[at + i];
  return std::bit_cast<double>(bits);
}

void PutF64(CalibrationRecord::Bytes& b, std::size_t at, double v) {
  uint64_t bits = std::bit_cast<uint64_t>(v);
  for (int i = 0; i < 8; ++i, bits >>= 8) b[at + i] = static_cast<uint8_t>(bits & 0xFF);
}

uint16_t WordSum(const CalibrationRecord::Bytes& b) {
  uint16_t sum = 0;
  // Stops before the checksum word itself; the uint16_t cast wraps each step, so 0xFFFF plus
  // 0x0002 gives 0x0001.
  for (std::size_t at = 0; at < kChecksum; at += 2)
    sum = static_cast<uint16_t>(sum + GetU16(b, at));
  return sum;
}

uint16_t SaturatedCode(double x) {
  if (x < 0) return 0;
  if (x > kMaxDacCode) return kMaxDacCode;
  // Only NaN fails all three comparisons and reaches the last return.
  if (x >= 0) return static_cast<uint16_t>(x);
  return 0;  // NaN
}

}  // namespace

CalibrationRecord CalibrationRecord::FromBytes(const Bytes& b) {
  CalibrationRecord r;
  for (std::size_t i = 0; i < r.header.size(); ++i) r.header[i] = GetU16(b, 2 * i);
  r.codeA1 = GetU16(b, kCodeA1);
  r.codeB1 = GetU16(b, kCodeB1);
  r.voltsA1 = GetF64(b, kVoltsA1);
  r.voltsB1 = GetF64(b, kVoltsB1);
  r.codeA0 = GetU16(b, kCodeA0);
  r.codeB0 = GetU16(b, kCodeB0);
  r.voltsA0 = GetF64(b, kVoltsA0);
  r.voltsB0 = GetF64(b, kVoltsB0);
  r.checksum = GetU16(b, kChecksum);
  return r;
}

CalibrationRecord::Bytes CalibrationRecord::ToBytes() const {
  Bytes b = {};
  for (std::size_t i = 0; i < header.size(); ++i) PutU16(b, 2 * i, header[i]);
  PutU16(b, kCodeA1, codeA1);
  PutU16(b, kCodeB1, codeB1);
  PutF64(b, kVoltsA1, voltsA1);
  PutF64(b, kVoltsB1, voltsB1);
  PutU16(b, kCodeA0, codeA0);
  PutU16(b, kCodeB0, codeB0);
  PutF64(b, kVoltsA0, voltsA0);
  PutF64(b, kVoltsB0, voltsB0);
  PutU16(b, kChecksum, checksum);
  return b;
}

uint16_t CalibrationRecord::ComputeChecksum() const {
  return WordSum(ToBytes());
}

LinkStatus CalibrationLines(const CalibrationRecord::Bytes& bytes, CalibrationLine& line0,
                            CalibrationLine& line1) {
  const CalibrationRecord r = CalibrationRecord::FromBytes(bytes);
  // Equal voltages would divide by zero below; NaN voltages pass this test because NaN never
  // compares equal, and the finiteness check catches them.
  if (r.voltsB0 == r.voltsA0 || r.voltsA1 == r.voltsB1 || WordSum(bytes) != r.checksum) {
    return LinkBadUserArea;
  }
  CalibrationLine l0, l1;
  // The line through both points: codes 1000 at -2.5 V and 3000 at +2.5 V give gain 2000 / 5 = 400
  // and offset 3000 - 2.5 × 400 = 2000.
  l0.gain = (double(r.codeB0) - double(r.codeA0)) / (r.voltsB0 - r.voltsA0);
  l0.offset = double(r.codeB0) - r.voltsB0 * l0.gain;
  l1.gain = (double(r.codeB1) - double(r.codeA1)) / (r.voltsB1 - r.voltsA1);
  l1.offset = double(r.codeB1) - r.voltsB1 * l1.gain;
  for (const CalibrationLine& l : {l0, l1}) {
    if (!std::isfinite(l.gain) || !std::isfinite(l.offset)) return LinkBadUserArea;
  }
  line0 = l0;
  line1 = l1;
  return LinkOk;
}

void EncodeSamples(const double* volts, uint32_t count, double gain, double offset,
                   uint16_t* codes) {
  // Computed once for the NaN samples; a NaN offset makes it 0 and an infinite one 0 or
  // kMaxDacCode through SaturatedCode.
  const uint16_t zeroVolts = SaturatedCode(offset + 0.5);
  for (uint32_t i = 0; i < count; ++i) {
    const double x = volts[i] * gain + offset + 0.5;
    codes[i] = std::isnan(x) ? zeroVolts : SaturatedCode(x);
  }
}

uint16_t ZeroCode(double offset) {
  // Adds 0.5, then cuts toward zero: offset -0.7 gives trunc(-0.2) = 0, and offset -1.6 gives -1,
  // which is sent below as 0xFFFF.
  const double x = std::trunc(offset + 0.5);
  int32_t code;
  if (std::isnan(x)) {
    code = 0;
  } else if (x <= static_cast<double>(INT32_MIN)) {
    code = INT32_MIN;
  } else if (x >= static_cast<double>(INT32_MAX)) {
    code = INT32_MAX;
  } else {
    code = static_cast<int32_t>(x);
  }
  return static_cast<uint16_t>(static_cast<uint32_t>(code) & 0xFFFF);
}

}  // namespace zel
