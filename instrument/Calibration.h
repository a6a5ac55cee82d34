#pragma once

#include <array>
#include <cstdint>

#include "instrument/LinkStatus.h"

namespace zel {

inline constexpr uint32_t kUserAreaBytes = 52;

// The 52-byte calibration record kept in the EEPROM user area of the instrument's USB bridge.
// Packed little-endian: five header words (not interpreted, but summed), then for range 1
// (0 V … +10 V) and range 0 (-5 V … +5 V) two DAC codes and the voltages they produced, and
// last the 16-bit sum of the 25 words before it.
struct CalibrationRecord {
  using Bytes = std::array<uint8_t, kUserAreaBytes>;

  std::array<uint16_t, 5> header = {};
  uint16_t codeA1 = 0;
  uint16_t codeB1 = 0;
  double voltsA1 = 0;
  double voltsB1 = 0;
  uint16_t codeA0 = 0;
  uint16_t codeB0 = 0;
  double voltsA0 = 0;
  double voltsB0 = 0;
  uint16_t checksum = 0;

  static CalibrationRecord FromBytes(const Bytes& bytes);
  Bytes ToBytes() const;
  // The sum of the 25 words at offsets 0, 2, …, 48 of this record's bytes, modulo 65536.
  uint16_t ComputeChecksum() const;
};

// One range's mapping from volts to DAC value: gain × v + offset.
struct CalibrationLine {
  double gain = 0;
  double offset = 0;
};

// Checks the record and derives both lines; LinkBadUserArea when the checksum differs, a
// range's two voltages are equal, or a line comes out not finite (NaN or infinite voltages in
// a damaged record would otherwise turn every sample into the same meaningless code).
LinkStatus CalibrationLines(const CalibrationRecord::Bytes& bytes, CalibrationLine& line0,
                            CalibrationLine& line1);

// Volts to 12-bit codes: gain × v + offset + 0.5, saturated to 0 … 4095 and cut to an integer
// (round half up; voltages outside the range are clipped, never wrapped). A NaN sample gets the
// code of 0 V (itself saturated, and 0 if the line is not finite either); infinities saturate.
void EncodeSamples(const double* volts, uint32_t count, double gain, double offset,
                   uint16_t* codes);

// The code of 0 V sent to REG_ZERO_CODE: offset + 0.5 cut toward zero as a 32-bit integer,
// sent as its low 16 bits without clamping (a slightly negative value goes as two's
// complement). Values beyond the 32-bit range saturate to it and NaN gives 0, so that every
// double has a defined result.
uint16_t ZeroCode(double offset);

}  // namespace zel
