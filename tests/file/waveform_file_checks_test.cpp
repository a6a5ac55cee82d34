/*
 * Tests the waveform reader's refusals, starting from bytes that WriteWaveformFile produced. Each
 * case damages one part of the file and expects either the format-error message or the success
 * message. Further tests check how wide header words are narrowed, that unopenable or locked files
 * give the open-error message, and that a buffer too small is refused. PutU32 and FixHeaderSum let
 * a case change a header field and keep the header checksum right, so the checksum is not what
 * decides the outcome.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "file/WaveformFile.h"
#include "tests/ScratchFolder.h"

namespace zel {
namespace {

using testing_support::ReadBytes;
using testing_support::ScratchFolder;
using testing_support::WriteBytes;

constexpr uint32_t kCount = 20;
// Footer offset in a 20-sample file: a 1024-byte header, then 20 eight-byte samples, giving 1184.
constexpr std::size_t kFooter = 1024 + kCount * 8;
const std::string kFormat = "ファイルフォーマットエラーです。";

void PutU32(std::vector<uint8_t>& b, std::size_t at, uint32_t v) {
  // Stores v low byte first, the order the file holds its words in.
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
void FixHeaderSum(std::vector<uint8_t>& b) {
  uint32_t s = 0;
  // The header checksum is the plain byte sum of bytes 0 to 1015, stored at 1016. The layout kind
  // at 1020 lies outside it, which is why changing that byte still reads.
  for (std::size_t i = 0; i < 1016; ++i) s += b[i];
  PutU32(b, 1016, s);
}

class ReaderChecks : public ::testing::Test {
 protected:
  // A valid file of 20 samples at 300 ns.
  std::vector<uint8_t> ValidBytes() {
    DocumentFileData data;
    data.header.samplingTime100 = 3;
    data.header.sampleCount = kCount;
    // The total must match sampling time times 100 times the count: 3 · 100 · 20 = 6000.
    data.header.totalTime = 300 * kCount;
    std::vector<double> samples(kCount, 1.5);
    const auto path = folder_ / "valid.zel";
    // Kind 0 and an empty application tag. The bytes written here are the base that every case
    // damages.
    EXPECT_TRUE(WriteWaveformFile(path, data, samples, ViewState{}, EditingFlags{}, "", 0).ok);
    return ReadBytes(path);
  }
  FileResult ReadPath(const std::filesystem::path& path) {
    return ReadWaveformFile(path, buffer_, 0, contents_);
  }
  FileResult ReadBytesAsFile(const std::vector<uint8_t>& bytes) {
    const auto path = folder_ / "case.zel";
    WriteBytes(path, bytes);
    return ReadPath(path);
  }

  ScratchFolder folder_;
  // Holds 262144 samples, so the 262145-sample case is one more than the buffer takes.
  std::vector<double> buffer_ = std::vector<double>(262144);
  WaveformFileContents contents_;
};

struct Damage {
  const char* what;
  std::function<void(std::vector<uint8_t>&)> apply;
  std::string message;
};

TEST_F(ReaderChecks, EachDamageIsReportedWithItsMessage) {
  const Damage cases[] = {
      {"intact", [](auto&) {}, "正常終了しました。"},
      {"shorter than a header", [](auto& b) { b.resize(1023); }, kFormat},
      {"empty", [](auto& b) { b.clear(); }, kFormat},
      {"header only", [](auto& b) { b.resize(1024); }, kFormat},
      {"one byte more", [](auto& b) { b.push_back(0); }, kFormat},
      {"one byte less", [](auto& b) { b.pop_back(); }, kFormat},
      {"19 samples",
       [](auto& b) {
         // Count 19 with the matching total 300 · 19 = 5700 and a recomputed sum, so neither the
         // total-time check nor the checksum objects.
         PutU32(b, 12, 19);
         PutU32(b, 0, 300 * 19);
         FixHeaderSum(b);
       },
       kFormat},
      {"262145 samples",
       [](auto& b) {
         // The total 300 · 262145 = 78643500 still fits the low word, so the high word at 4 stays
         // zero.
         PutU32(b, 12, 262145);
         PutU32(b, 0, 300 * 262145);
         FixHeaderSum(b);
       },
       kFormat},
      {"sampling time 0",
       [](auto& b) {
         // With sampling time 0 the matching total is 0 as well, so the total-time check still
         // agrees.
         PutU32(b, 8, 0);
         PutU32(b, 0, 0);
         FixHeaderSum(b);
       },
       kFormat},
      {"sampling time 4194305",
       [](auto& b) {
         // 4194305 · 100 · 20 = 8388610000 is more than 32 bits. The wrapping uint32 product
         // written at 0 is the low word 4093642704, and the 64-bit shift puts the high word 1 at
         // 4.
         PutU32(b, 8, 4194305);
         PutU32(b, 0, 4194305u * 100 * kCount);
         PutU32(b, 4, static_cast<uint32_t>((uint64_t{4194305} * 100 * kCount) >> 32));
         FixHeaderSum(b);
       },
       kFormat},
      {"total time off by one",
       [](auto& b) {
         // Only the total differs: 6001 against 3 · 100 · 20 = 6000.
         PutU32(b, 0, 300 * kCount + 1);
         FixHeaderSum(b);
       },
       kFormat},
      {"step 50 with a matching total time",
       [](auto& b) {
         // With 50 at 16, the total that matches is 3 · 50 · 20 = 3000 and the file reads fine.
         // The word at 16 therefore enters the total-time check.
         PutU32(b, 16, 50);
         PutU32(b, 0, 150 * kCount);
         FixHeaderSum(b);
       },
       "正常終了しました。"},
      {"header byte changed", [](auto& b) { b[500] ^= 1; }, kFormat},
      {"header sum changed", [](auto& b) { b[1016] ^= 1; }, kFormat},
      {"layout kind changed", [](auto& b) { b[1020] = 1; }, "正常終了しました。"},
      {"footer byte changed", [](auto& b) { b[kFooter + 44] ^= 1; }, kFormat},
      {"footer padding changed", [](auto& b) { b[kFooter + 4000] = 1; }, kFormat},
      {"footer sum changed", [](auto& b) { b[kFooter + 4092] ^= 1; }, kFormat},
      {"sample changed", [](auto& b) { b[1024 + 7] ^= 0x80; }, "正常終了しました。"},
  };
  // Each case copies these valid bytes afresh, so damage never carries over between cases.
  const auto valid = ValidBytes();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto bytes = valid;
    // Sample bytes lie under neither checksum, so a flipped sample bit still reads, while any
    // footer byte change breaks the footer sum.
    c.apply(bytes);
    const FileResult r = ReadBytesAsFile(bytes);
    EXPECT_EQ(r.message, c.message);
    // ok is expected exactly when the success message is.
    EXPECT_EQ(r.ok, c.message == "正常終了しました。");
  }
}

TEST_F(ReaderChecks, FlagAndOutputWordsAreNarrowedOnRead) {
  auto b = ValidBytes();
  PutU32(b, 44, 7);            // first further flag cleared
  PutU32(b, 48, 0x100);        // edit locked
  PutU32(b, 56, 0xFFFFFFFF);   // third further flag set
  PutU32(b, 88, 2);            // time mark set
  PutU32(b, 644, 0x80000000);  // view's reserved byte
  PutU32(b, 788, 0x101);
  PutU32(b, 800, 0x12345);
  PutU32(b, 804, 0x201);
  FixHeaderSum(b);
  const FileResult r = ReadBytesAsFile(b);
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(contents_.editingFlags, (EditingFlags{0, 0, 1, 1}));
  EXPECT_EQ(contents_.viewState.timeMarkSet, 1);
  // Both 2 at 88 and 0x80000000 at 644 read as 1, so any nonzero word counts as set for these
  // fields.
  EXPECT_EQ(contents_.viewState.reserved, 1);
  EXPECT_EQ(contents_.outputSettings.startControl, 1);
  // 0x12345 keeps its low 16 bits, 0x2345.
  EXPECT_EQ(contents_.outputSettings.repeatCount, 0x2345);
  EXPECT_EQ(contents_.outputSettings.outputRange, 1);
}

// The transfer sends the low bit of the range word, so that is the range the file holds: the
// view's band, the information bar and the output window all show the range that is sent.
TEST_F(ReaderChecks, OutputRangeIsReadAsTheRangeThatIsSent) {
  // Only the low bit counts: 2 and 0x100 give 0, while 3 and 0xFF give 1.
  const std::pair<uint32_t, uint8_t> cases[] = {{0, 0}, {1, 1},    {2, 0},
                                                {3, 1}, {0xFF, 1}, {0x100, 0}};
  for (const auto& [word, range] : cases) {
    auto b = ValidBytes();
    // The range word sits at 804. The sum is recomputed so that only the range changes.
    PutU32(b, 804, word);
    FixHeaderSum(b);
    const FileResult r = ReadBytesAsFile(b);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(contents_.outputSettings.outputRange, range) << "range word " << word;
  }
}

// A missing path, a directory and a FIFO all give the open-error message. The FIFO case would hang
// if the reader blocked waiting for a writer.
TEST_F(ReaderChecks, FilesThatCannotBeOpenedAreReportedAsSuch) {
  const std::string open = "ファイルオープンエラーです。";
  EXPECT_EQ(ReadPath(folder_ / "missing.zel").message, open);
  std::filesystem::create_directory(folder_ / "folder.zel");
  EXPECT_EQ(ReadPath(folder_ / "folder.zel").message, open);
  ASSERT_EQ(::mkfifo((folder_ / "fifo.zel").c_str(), 0600), 0);
  EXPECT_EQ(ReadPath(folder_ / "fifo.zel").message, open);
}

TEST_F(ReaderChecks, FileLockedByAWriterIsNotRead) {
  const auto path = folder_ / "locked.zel";
  WriteBytes(path, ValidBytes());
  const int fd = ::open(path.c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  // An exclusive flock held on another descriptor makes the reader report an open error. Once that
  // descriptor is closed, the same file reads.
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  EXPECT_EQ(ReadPath(path).message, "ファイルオープンエラーです。");
  ::close(fd);
  EXPECT_TRUE(ReadPath(path).ok);
}

TEST_F(ReaderChecks, BufferSmallerThanTheFileIsRefused) {
  const auto path = folder_ / "small.zel";
  WriteBytes(path, ValidBytes());
  // Room for 19 of the 20 samples. The shortfall gives the format-error message.
  std::vector<double> tiny(kCount - 1);
  EXPECT_EQ(ReadWaveformFile(path, tiny, 0, contents_).message, kFormat);
}

}  // namespace
}  // namespace zel
