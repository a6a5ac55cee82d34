/*
 * Pins the calibration helpers to fixed tables of inputs and exact outputs. The tables cover
 * encoding volts into 12-bit codes, the zero code taken from an offset, the little-endian byte
 * layout of the calibration record with its round trip, and the two calibration lines derived from
 * a record. They also cover records that must be refused. NaN, infinities and out-of-range values
 * have their own cases, so the tables read as a list of the edge-case rules.
 */
#include "instrument/Calibration.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "simulator/SimulatorConfig.h"
#include "tests/LinkStatusPrinter.h"

namespace zel {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The cases fit code = volts × gain + offset, rounded half up and clamped to 0..4095. For example,
// 5 V × 409.5 + 2047.5 = 4095, 0 V gives 2047.5, which rounds to 2048, and −0.5 V gives −0.5,
// which rounds up to 0.
TEST(EncodeSamples, RoundsHalfUpAndSaturates) {
  struct {
    double volts, gain, offset;
    uint16_t code;
  } cases[] = {
      {0.5, 1, 0, 1},
      {0.4999, 1, 0, 0},
      {1.5, 1, 0, 2},
      {-0.5, 1, 0, 0},
      {-0.51, 1, 0, 0},
      {-100, 1, 0, 0},
      {4094.5, 1, 0, 4095},
      {4095.4, 1, 0, 4095},
      {1e300, 1, 0, 4095},
      {-5, 409.5, 2047.5, 0},
      {5, 409.5, 2047.5, 4095},
      {0, 409.5, 2047.5, 2048},
      {kInf, 1, 0, 4095},
      {-kInf, 1, 0, 0},
      {kInf, -1, 0, 0},
      // NaN gives the code of 0 V, itself saturated.
      {kNaN, 409.5, 2047.5, 2048},
      {kNaN, 1, -3, 0},
      {kNaN, 1, 5000, 4095},
      {kInf, 0, 100, 100},  // 0 × inf is NaN too
  };
  for (const auto& c : cases) {
    // 0xEEEE lies outside 0..4095, so a call that writes nothing fails every case.
    uint16_t code = 0xEEEE;
    EncodeSamples(&c.volts, 1, c.gain, c.offset, &code);
    EXPECT_EQ(code, c.code) << c.volts << " V, gain " << c.gain << ", offset " << c.offset;
  }
}

// The table fits adding 0.5, cutting toward zero and keeping the low 16 bits. For example, −2.3 +
// 0.5 = −1.8 becomes −1, which is 0xFFFF, while −2.6 + 0.5 = −2.1 becomes −2, which is 0xFFFE.
// NaN, the infinities and 1e20 are pinned by their own cases.
TEST(ZeroCode, CutsTowardZeroAndSendsTheLow16Bits) {
  struct {
    double offset;
    uint16_t code;
  } cases[] = {
      {2047.5, 2048},
      {2046.4, 2046},
      {-0.4, 0},
      {-1.6, 0xFFFF},
      {-2.3, 0xFFFF},
      {-2.6, 0xFFFE},
      {70000.0, 70000 & 0xFFFF},
      {kNaN, 0},
      {kInf, 0xFFFF},
      {-kInf, 0x0000},
      {1e20, 0xFFFF},
  };
  for (const auto& c : cases) EXPECT_EQ(ZeroCode(c.offset), c.code) << c.offset;
}

TEST(CalibrationRecord, FieldsSitAtTheirOffsetsLittleEndian) {
  CalibrationRecord r;
  r.header = {0x0102, 0, 0, 0, 0x0A0B};
  r.codeA1 = 0x1112;
  r.voltsB1 = 1.0;  // 0x3FF0000000000000
  r.codeB0 = 0x3132;
  r.checksum = 0x5152;
  // The expected bytes put the header at 0–9, codeA1 at 10–11 and voltsB1 at 22–29, where 1.0's
  // top bytes F0 3F land at 28 and 29. They put codeB0 at 32–33 and the checksum at 50–51, each
  // with the low byte first.
  const auto b = r.ToBytes();
  EXPECT_EQ(b[0], 0x02);
  EXPECT_EQ(b[9], 0x0A);
  EXPECT_EQ(b[10], 0x12);
  EXPECT_EQ(b[11], 0x11);
  EXPECT_EQ(b[28], 0xF0);
  EXPECT_EQ(b[29], 0x3F);
  EXPECT_EQ(b[32], 0x32);
  EXPECT_EQ(b[50], 0x52);
  EXPECT_EQ(b[51], 0x51);
  const CalibrationRecord back = CalibrationRecord::FromBytes(b);
  // Comparing the whole array also covers the bytes that are not checked one by one above.
  EXPECT_EQ(back.ToBytes(), b);
}

TEST(CalibrationLines, DeriveBothLinesFromTheDefaultRecord) {
  CalibrationLine line0, line1;
  ASSERT_EQ(CalibrationLines(DefaultCalibrationRecord().ToBytes(), line0, line1), LinkOk);
  // Both ranges map their span onto the 12-bit codes, slightly off the ideal 409.5 per volt.
  EXPECT_NEAR(line0.gain, 409.5, 1.0);
  EXPECT_NEAR(line0.offset, 2047.5, 2.0);
  EXPECT_NEAR(line1.gain, 409.5, 1.0);
  EXPECT_NEAR(line1.offset, -2.3, 0.1);
  EXPECT_DOUBLE_EQ(line0.offset, 3840 - 4.3790 * line0.gain);
}

TEST(CalibrationLines, RefuseADamagedRecord) {
  struct {
    const char* name;
    void (*damage)(CalibrationRecord&);
  } cases[] = {
      {"checksum off by one", [](CalibrationRecord& r) { r.checksum += 1; }},
      {"equal range 0 volts", [](CalibrationRecord& r) { r.voltsB0 = r.voltsA0; }},
      {"equal range 1 volts", [](CalibrationRecord& r) { r.voltsB1 = r.voltsA1; }},
      {"NaN volts", [](CalibrationRecord& r) { r.voltsA0 = kNaN; }},
      {"infinite volts", [](CalibrationRecord& r) { r.voltsB1 = kInf; }},
  };
  for (const auto& c : cases) {
    CalibrationRecord r = DefaultCalibrationRecord();
    const uint16_t stored = r.checksum;
    c.damage(r);
    // A damage that leaves the checksum as stored gets a fresh checksum. Then only the checksum
    // case fails on its checksum, and the other cases reach the volt checks.
    if (r.checksum == stored) r.checksum = r.ComputeChecksum();
    // The lines start at {7, 7}, so the check below shows that a refused record leaves the output
    // lines unwritten.
    CalibrationLine line0{7, 7}, line1{7, 7};
    EXPECT_EQ(CalibrationLines(r.ToBytes(), line0, line1), LinkBadUserArea) << c.name;
    EXPECT_EQ(line0.gain, 7) << c.name;
  }
}

}  // namespace
}  // namespace zel
