/*
 * Round-trips a file in which every field has its own value, and checks the exact byte offsets the
 * writer uses. The layout is a 1024-byte header with a byte-sum checksum, then the samples as
 * 8-byte doubles, then a 4096-byte footer of creation settings with its own checksum. Further
 * tests cover how tags are cut, padded and trimmed, bit-exact special doubles, the 20-sample
 * minimum on read, and a layout kind that differs from the expected one, which skips the footer.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "file/WaveformFile.h"
#include "tests/ScratchFolder.h"

namespace zel {
namespace {

using testing_support::ReadBytes;
using testing_support::ScratchFolder;

// 2^18 samples, used both for the full-size file and for the read buffer.
constexpr uint32_t kFull = 262144;

uint32_t U32At(const std::vector<uint8_t>& b, std::size_t at) {
  // Bytes are taken low byte first. The top byte is widened to uint32_t before the 24-bit shift,
  // because shifting a promoted int would overflow for bytes of 0x80 and above.
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (uint32_t{b[at + 3]} << 24);
}
int32_t I32At(const std::vector<uint8_t>& b, std::size_t at) {
  return static_cast<int32_t>(U32At(b, at));
}
uint64_t U64At(const std::vector<uint8_t>& b, std::size_t at) {
  return U32At(b, at) | (uint64_t{U32At(b, at + 4)} << 32);
}
double F64At(const std::vector<uint8_t>& b, std::size_t at) {
  return std::bit_cast<double>(U64At(b, at));
}
std::string TextAt(const std::vector<uint8_t>& b, std::size_t at, std::size_t n) {
  return std::string(b.begin() + at, b.begin() + at + n);
}
// Plain byte sum that wraps modulo 2^32, the same form as the file's two checksums.
uint32_t Sum(const std::vector<uint8_t>& b, std::size_t from, std::size_t to) {
  uint32_t s = 0;
  for (std::size_t i = from; i < to; ++i) s += b[i];
  return s;
}

// Every field of the file set to a value that no other field has.
struct FullFile {
  DocumentFileData data;
  ViewState view;
  EditingFlags flags{0, 0, 1, 1};
  std::string applicationTag = "APPLICATION-TAG!";
  std::vector<double> samples;

  explicit FullFile(uint32_t count, uint32_t samplingTime100 = 4194304) {
    // The default 4194304 with 262144 samples gives 109951162777600, which exceeds 32 bits. The
    // product is therefore formed in int64_t.
    data.header.totalTime = int64_t{samplingTime100} * 100 * count;
    data.header.samplingTime100 = samplingTime100;
    data.header.sampleCount = count;
    data.header.revisionStamp = 31415;
    data.header.creationStamp = 27182;
    data.header.editCount = 4242;
    data.header.documentTag = "DOCTAG12";
    data.outputSettings = {1, 1, 1, 256, 1};
    data.creationSettings.sine.amplitude = 3.25;
    data.creationSettings.sine.phaseMode = 1;
    data.creationSettings.rectangle.period = 123456789012;
    data.creationSettings.dc.value = -4.5;
    data.creationSettings.modify.operation = 4;
    data.creationSettings.external.interpolation = 1;
    view.cursorPos = 11;
    view.windowStart = 12;
    view.cursorColumn = -3;
    view.timeMarkSet = 1;
    view.timeMarkPos = 14;
    view.timeMarkColumn = 15;
    // The word table finds 1000 at 100 and 1127 at 608, so the history holds 128 four-byte
    // entries.
    for (uint32_t i = 0; i < ViewState::kHistorySize; ++i) view.history[i] = 1000 + i;
    view.historyHead = 16;
    view.historyWrite = 17;
    view.historyRead = 18;
    view.historyEmpty = 1;
    view.canStepBack = 1;
    view.canStepForward = 1;
    view.stepping = 1;
    view.zoomAvailable = 1;
    view.reserved = 1;
    // 5000 at 648 and 5031 at 772 make 32 zoom entries.
    for (uint32_t i = 0; i < ViewState::kZoomLevels; ++i) view.zoomTable[i] = 5000 + i;
    view.standardZoomLevel = 19;
    view.zoomLevelCount = 20;
    view.zoomLevel = 21;
    samples.resize(count);
    // The small linear term keeps neighbouring values apart, so a shifted or swapped sample would
    // not compare equal.
    for (uint32_t i = 0; i < count; ++i) samples[i] = std::sin(i * 0.001) * 5.0 + i * 1e-7;
  }
  FileResult Write(const std::filesystem::path& path) const {
    // Layout kind 0, the kind the fixture's Read expects by default.
    return WriteWaveformFile(path, data, samples, view, flags, applicationTag, 0);
  }
};

class WaveformFileTest : public ::testing::Test {
 protected:
  FileResult Read(const std::filesystem::path& path, int32_t expectedKind = 0) {
    return ReadWaveformFile(path, buffer_, expectedKind, contents_);
  }

  ScratchFolder folder_;
  std::vector<double> buffer_ = std::vector<double>(kFull);
  WaveformFileContents contents_;
};

TEST_F(WaveformFileTest, FullFileRoundTripsEveryField) {
  const FullFile file(kFull);
  const auto path = folder_ / "full.zel";
  const FileResult written = file.Write(path);
  EXPECT_TRUE(written.ok);
  EXPECT_EQ(written.message, "正常終了しました。");

  const FileResult read = Read(path);
  ASSERT_TRUE(read.ok) << read.message;
  EXPECT_EQ(read.message, "正常終了しました。");
  EXPECT_EQ(contents_.header, file.data.header);
  EXPECT_EQ(contents_.editingFlags, file.flags);
  EXPECT_EQ(contents_.applicationTag, file.applicationTag);
  EXPECT_EQ(contents_.viewState, file.view);
  EXPECT_EQ(contents_.outputSettings, file.data.outputSettings);
  EXPECT_EQ(contents_.layoutKind, 0);
  EXPECT_TRUE(contents_.creationSettingsRead);
  EXPECT_EQ(contents_.creationSettings, file.data.creationSettings);
  // memcmp compares the samples bit for bit rather than by double equality.
  EXPECT_EQ(0, std::memcmp(buffer_.data(), file.samples.data(), kFull * sizeof(double)));
}

TEST_F(WaveformFileTest, WrittenBytesSitAtTheirOffsets) {
  const FullFile file(kFull);
  const auto path = folder_ / "full.zel";
  ASSERT_TRUE(file.Write(path).ok);
  const auto b = ReadBytes(path);
  // 5120 fixed bytes (1024 of header, 4096 of footer) plus 8 per sample.
  ASSERT_EQ(b.size(), 5120u + kFull * 8);

  // The total time at 0 as a 64-bit word: 4194304 · 100 · 262144 = 109951162777600.
  EXPECT_EQ(U64At(b, 0), 109951162777600u);
  // Offset 84 holds cursorColumn -3 as 0xFFFFFFFD. The five output settings sit at 788 to 804.
  const struct {
    std::size_t offset;
    uint32_t value;
  } words[] = {
      {8, 4194304}, {12, kFull}, {16, 100}, {20, 0},     {24, 31415}, {28, 27182}, {32, 4242},
      {44, 1},      {48, 1},     {52, 0},   {56, 1},     {76, 11},    {80, 12},    {84, 0xFFFFFFFD},
      {88, 1},      {92, 14},    {96, 15},  {100, 1000}, {608, 1127}, {612, 16},   {616, 17},
      {620, 18},    {624, 1},    {628, 1},  {632, 1},    {636, 1},    {640, 1},    {644, 1},
      {648, 5000},  {772, 5031}, {776, 19}, {780, 20},   {784, 21},   {788, 1},    {792, 1},
      {796, 1},     {800, 256},  {804, 1},  {1020, 0},
  };
  for (const auto& w : words)
    EXPECT_EQ(U32At(b, w.offset), w.value) << "header offset " << w.offset;
  EXPECT_EQ(TextAt(b, 36, 8), "DOCTAG12");
  EXPECT_EQ(TextAt(b, 60, 16), "APPLICATION-TAG!");
  // Bytes 808 to 1015 are all zero.
  EXPECT_EQ(Sum(b, 808, 1016), 0u);
  EXPECT_EQ(U32At(b, 1016), Sum(b, 0, 1016));
  EXPECT_EQ(F64At(b, 1024), file.samples[0]);
  EXPECT_EQ(F64At(b, 1024 + 8 * (kFull - 1)), file.samples[kFull - 1]);

  // The footer starts right after the last sample.
  const std::size_t footer = 1024 + kFull * 8;
  EXPECT_EQ(F64At(b, footer + 44), 3.25);           // sine amplitude
  EXPECT_EQ(I32At(b, footer + 64), 1);              // sine phase mode
  EXPECT_EQ(U64At(b, footer + 68), 123456789012u);  // rectangle period
  EXPECT_EQ(F64At(b, footer + 172 + 12), -4.5);     // DC value
  EXPECT_EQ(I32At(b, footer + 280 + 12), 4);        // modify operation
  EXPECT_EQ(I32At(b, footer + 328 + 28), 1);        // external interpolation
  // From 360 up to the sum at 4092, the footer is zero padding.
  EXPECT_EQ(Sum(b, footer + 360, footer + 4092), 0u);
  EXPECT_EQ(U32At(b, footer + 4092), Sum(b, footer, footer + 4092));
}

TEST_F(WaveformFileTest, TagsAreCutOrPaddedAndReadBackTrimmed) {
  const struct {
    std::string documentTag, applicationTag;
    std::string storedDocument, storedApplication;
    std::string readDocument, readApplication;
  } cases[] = {
      {"ABCDEFGHIJ", "0123456789abcdefXYZ", "ABCDEFGH", "0123456789abcdef", "ABCDEFGH",
       "0123456789abcdef"},
      {"abc", "", "abc     ", std::string(16, ' '), "abc", ""},
      {" a b ", "\ttab\t", " a b    ", "\ttab\t           ", "a b", "tab"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.documentTag);
    // Sampling time 1 keeps the total consistent with a 20-sample file.
    FullFile file(20, 1);
    file.data.header.documentTag = c.documentTag;
    file.applicationTag = c.applicationTag;
    const auto path = folder_ / "tags.zel";
    ASSERT_TRUE(file.Write(path).ok);
    const auto b = ReadBytes(path);
    EXPECT_EQ(TextAt(b, 36, 8), c.storedDocument);
    EXPECT_EQ(TextAt(b, 60, 16), c.storedApplication);
    ASSERT_TRUE(Read(path).ok);
    // Document tags are cut or space-padded to 8 bytes and application tags to 16. Reading strips
    // leading and trailing blanks and tabs, so " a b " comes back as "a b" and a blank tag as "".
    EXPECT_EQ(contents_.header.documentTag, c.readDocument);
    EXPECT_EQ(contents_.applicationTag, c.readApplication);
  }
}

TEST_F(WaveformFileTest, NanAndInfinitySamplesRoundTripBitExactly) {
  FullFile file(24, 1);
  file.samples[0] = std::numeric_limits<double>::quiet_NaN();
  file.samples[1] = -std::numeric_limits<double>::quiet_NaN();
  file.samples[2] = std::bit_cast<double>(uint64_t{0x7FF0000000000001});  // signalling NaN
  file.samples[3] = std::numeric_limits<double>::infinity();
  file.samples[4] = -std::numeric_limits<double>::infinity();
  file.samples[5] = -0.0;
  file.samples[6] = std::numeric_limits<double>::denorm_min();
  file.data.creationSettings.ramp.finalValue = std::bit_cast<double>(uint64_t{0x7FF8DEADBEEF0001});
  const auto path = folder_ / "special.zel";
  ASSERT_TRUE(file.Write(path).ok);
  ASSERT_TRUE(Read(path).ok);
  // Compared as bit patterns, since a NaN never equals itself and -0.0 equals 0.0.
  for (int i = 0; i < 24; ++i) {
    EXPECT_EQ(std::bit_cast<uint64_t>(buffer_[i]), std::bit_cast<uint64_t>(file.samples[i])) << i;
  }
  // The settings are compared as bytes for the same reason, given the special value placed in
  // ramp.finalValue.
  EXPECT_EQ(contents_.creationSettings.ToBytes(), file.data.creationSettings.ToBytes());
}

TEST_F(WaveformFileTest, WaveformShorterThanTwentySamplesIsWrittenButRefusedOnRead) {
  const FullFile file(19, 1);
  const auto path = folder_ / "short.zel";
  ASSERT_TRUE(file.Write(path).ok);
  // Written at 5120 + 19 · 8 = 5272 bytes. The writer accepts a count that the reader refuses.
  EXPECT_EQ(ReadBytes(path).size(), 5120u + 19 * 8);
  const FileResult read = Read(path);
  EXPECT_FALSE(read.ok);
  EXPECT_EQ(read.message, "ファイルフォーマットエラーです。");
}

TEST_F(WaveformFileTest, OtherLayoutKindSkipsTheFooter) {
  FullFile file(20, 1);
  const auto path = folder_ / "kind.zel";
  ASSERT_TRUE(WriteWaveformFile(path, file.data, file.samples, file.view, file.flags,
                                file.applicationTag, 3)
                  .ok);
  auto b = ReadBytes(path);
  // size − 100 falls 3996 bytes into the 4096-byte footer, inside its zero padding.
  b[b.size() - 100] ^= 0x55;  // a broken footer goes unnoticed when it is not read
  testing_support::WriteBytes(path, b);

  // Expecting kind 0 from a file of kind 3, the read succeeds without checking the footer.
  const FileResult read = Read(path, 0);
  ASSERT_TRUE(read.ok) << read.message;
  EXPECT_EQ(contents_.layoutKind, 3);
  // The footer was not read, so the creation settings stay unset.
  EXPECT_FALSE(contents_.creationSettingsRead);
  EXPECT_EQ(contents_.header, file.data.header);
  EXPECT_EQ(0, std::memcmp(buffer_.data(), file.samples.data(), 20 * sizeof(double)));

  // Reading with the file's own kind does check the footer.
  EXPECT_EQ(Read(path, 3).message, "ファイルフォーマットエラーです。");
}

}  // namespace
}  // namespace zel
