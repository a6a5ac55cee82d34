/*
 * Checks the 360-byte creation-settings block that each waveform kind's fields are packed into.
 * Every field must sit at its fixed little-endian offset, and bytes must pass through FromBytes
 * and ToBytes unchanged. Defaults mark every time unit -1, and the editing flags have a rule for
 * turning into file words and back. The byte readers decode the block independently of the class,
 * so a field moved or resized shows up as a wrong value at a known offset.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <string>

#include "model/CreationSettings.h"
#include "model/EditingFlags.h"

namespace zel {
namespace {

// A unit word as a file may hold it, inside the table or not.
constexpr TimeUnit U(int32_t word) {
  return static_cast<TimeUnit>(word);
}

// Every field set to a value no other field has.
CreationSettings Distinctive() {
  CreationSettings s;
  s.sine = {101, 102, 103, U(4), U(5), U(6), 10.5, 1.25, -0.5, 7, 1};
  s.rectangle = {201,  202,  203,  204, 205, 206, U(1), U(2), U(3),
                 U(0), U(1), U(2), 0.1, 0.2, 0.3, 8,    1};
  s.dc = {301, U(2), -3.75};
  s.ramp = {401, U(3), 0.125, 9.5};
  s.exponential = {501, 502, U(1), U(2), -4.5, 4.5};
  s.noise = {601, U(0), 0.015};
  s.modify = {701, U(3), 4, 2.5, 0.75, 8.0, -2.0};
  s.external = {801, U(1), 0.5, -1.5, 1};
  return s;
}

// Builds the value from the highest byte down, so b[at] ends up in the low eight bits, which is
// little-endian order.
int64_t I64At(const std::array<uint8_t, 360>& b, std::size_t at) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | b[at + i];
  return static_cast<int64_t>(v);
}
// b[at + 3] is widened to uint32_t before the 24-bit shift, so a high byte of 0x80 or more does
// not shift into an int's sign bit. The cast back then reads 0xFFFFFFFF as -1.
int32_t I32At(const std::array<uint8_t, 360>& b, std::size_t at) {
  return static_cast<int32_t>(b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) |
                              (uint32_t{b[at + 3]} << 24));
}
// bit_cast keeps the exact bits, so NaN payloads and -0.0 come through unchanged.
double F64At(const std::array<uint8_t, 360>& b, std::size_t at) {
  return std::bit_cast<double>(I64At(b, at));
}

TEST(CreationSettings, FieldsSitAtTheirBlockOffsets) {
  const auto b = Distinctive().ToBytes();
  // There is no padding between fields. Sine's eleven fields take 3×8 + 3×4 + 3×8 + 2×4 = 68
  // bytes, so the rectangle's first integer sits at 68.
  const struct {
    std::size_t offset;
    int64_t value;
  } integers64[] = {{0, 101},   {16, 103},  {68, 201},  {108, 206}, {172, 301}, {192, 401},
                    {220, 501}, {228, 502}, {260, 601}, {280, 701}, {328, 801}};
  for (const auto& c : integers64) EXPECT_EQ(I64At(b, c.offset), c.value) << c.offset;
  const struct {
    std::size_t offset;
    int32_t value;
  } integers32[] = {{24, 4},  {32, 6},  {60, 7},  {64, 1},  {116, 1}, {136, 2},
                    {164, 8}, {168, 1}, {180, 2}, {200, 3}, {236, 1}, {240, 2},
                    {268, 0}, {288, 3}, {292, 4}, {336, 1}, {356, 1}};
  for (const auto& c : integers32) EXPECT_EQ(I32At(b, c.offset), c.value) << c.offset;
  const struct {
    std::size_t offset;
    double value;
  } reals[] = {{36, 10.5},   {44, 1.25}, {52, -0.5},  {140, 0.1}, {156, 0.3},   {184, -3.75},
               {204, 0.125}, {212, 9.5}, {244, -4.5}, {252, 4.5}, {272, 0.015}, {296, 2.5},
               {304, 0.75},  {312, 8.0}, {320, -2.0}, {340, 0.5}, {348, -1.5}};
  for (const auto& c : reals) EXPECT_EQ(F64At(b, c.offset), c.value) << c.offset;
}

TEST(CreationSettings, BytesRoundTripExactly) {
  const auto bytes = Distinctive().ToBytes();
  EXPECT_EQ(CreationSettings::FromBytes(bytes), Distinctive());
  // Arbitrary bytes (NaN payloads included) survive a pass through the typed records.
  std::array<uint8_t, 360> noise{};
  // Neighbouring bytes all differ, so a field read into the wrong place or a byte dropped changes
  // the output.
  for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<uint8_t>(i * 37 + 0xF1);
  EXPECT_EQ(CreationSettings::FromBytes(noise).ToBytes(), noise);
}

TEST(CreationSettings, DefaultsMarkEveryTimeAsNotEntered) {
  const auto b = CreationSettings{}.ToBytes();
  // These are the sixteen 32-bit unit words of all the waveform kinds.
  for (std::size_t unit :
       {24, 28, 32, 116, 120, 124, 128, 132, 136, 180, 200, 236, 240, 268, 288, 336}) {
    EXPECT_EQ(I32At(b, unit), -1) << unit;
  }
  EXPECT_EQ(I32At(b, 60), 1);      // sine repeat count
  EXPECT_EQ(I32At(b, 164), 1);     // rectangle repeat count
  EXPECT_EQ(F64At(b, 296), 1.0);   // gain
  EXPECT_EQ(F64At(b, 312), 10.0);  // upper limit
  EXPECT_EQ(F64At(b, 320), -5.0);  // lower limit
  EXPECT_EQ(F64At(b, 340), 1.0);   // amplitude factor
}

// The first three flags are stored inverted and the last one as is, with any nonzero value read as
// set. So {1, 0, 1, 5} writes {0, 1, 0, 1}, and 7 and -1 read back as set. A default EditingFlags
// writes all zeros, so its first three flags default to set and its last to clear.
TEST(EditingFlags, FileWordsInvertAllButTheLastFlag) {
  EXPECT_EQ(EditingFlags{}.ToFileWords(), (std::array<int32_t, 4>{0, 0, 0, 0}));
  EXPECT_EQ((EditingFlags{0, 0, 0, 1}.ToFileWords()), (std::array<int32_t, 4>{1, 1, 1, 1}));
  EXPECT_EQ((EditingFlags{1, 0, 1, 5}.ToFileWords()), (std::array<int32_t, 4>{0, 1, 0, 1}));
  EXPECT_EQ(EditingFlags::FromFileWords({7, 0, -1, 2}), (EditingFlags{0, 1, 0, 1}));
  EXPECT_EQ(EditingFlags::FromFileWords({0, 1, 0, 0}), (EditingFlags{1, 0, 1, 0}));
}

}  // namespace
}  // namespace zel
