/*
 * Checks the external-data import path from single tokens up to whole files. ParseExternalNumber
 * is probed token by token, then ExternalTextParser is fed one byte at a time into a fixed buffer,
 * so separators, refusals and split tokens must behave as if the text came whole. The file tests
 * share a ScratchFolder and a MaxSamples buffer: ReadExternalTextFile is checked at the sample
 * limit, on errors and for progress, and ReadExternalDataFile for choosing its reader by file
 * name.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "file/WaveformFile.h"
#include "import/ExternalDataFile.h"
#include "import/ExternalTextParser.h"
#include "model/CTAMDoc.h"
#include "tests/ScratchFolder.h"

namespace zel {
namespace {

// One grammar probe: the token, whether it must be accepted, and the value expected only when it
// is.
struct NumberCase {
  const char* token;
  bool accepted;
  double value;
};

TEST(ExternalNumber, GrammarAndRange) {
  // Signs, a point with digits on one side only, and exponents marked by E, e, D or d are
  // accepted; 1E-400 underflows and still reads as 0, whereas 1E400 overflows and is refused, as
  // is any exponent letter without digits after it.
  const NumberCase cases[] = {
      {"1", true, 1.0},         {"-2.5", true, -2.5},     {"+3", true, 3.0},
      {".5", true, 0.5},        {"5.", true, 5.0},        {"-.25", true, -0.25},
      {"1.5E-3", true, 0.0015}, {"1.5d-3", true, 0.0015}, {"2e+2", true, 200.0},
      {"1D3", true, 1000.0},    {"1E-400", true, 0.0},    {"1e", false, 0},
      {"--1", false, 0},        {"+-1", false, 0},        {".", false, 0},
      {"-", false, 0},          {"1.2.3", false, 0},      {"1e3.5", false, 0},
      {"1E400", false, 0},      {"e5", false, 0},         {"1-", false, 0},
      {"1e--3", false, 0},      {"1ee3", false, 0},       {"1E+", false, 0},
  };
  for (const auto& c : cases) {
    double value = -99.0;
    EXPECT_EQ(ParseExternalNumber(c.token, value), c.accepted) << c.token;
    if (c.accepted) {
      EXPECT_DOUBLE_EQ(value, c.value) << c.token;
    }
  }
}

struct TextCase {
  const char* name;
  std::string text;
  ExternalTextParser::State state;
  std::vector<double> values;
};

TEST(ExternalTextParser, SeparatorsLayoutAndRefusals) {
  // Blanks, tabs, commas, semicolons, CR and LF all separate tokens, empty fields and lines add
  // nothing, and columns are read row by row into one sequence. One bad token, a non-ASCII byte or
  // a NUL makes the whole text Invalid; a 4003-character token whose value underflows still reads
  // as 0, while 5000 sevens are refused.
  const TextCase cases[] = {
      {"mixed separators",
       "1,2,3\r\n4;5 6\t7",
       ExternalTextParser::State::Reading,
       {1, 2, 3, 4, 5, 6, 7}},
      {"empty fields and lines",
       "1,,2\n\n\n;;3 ,\r\n",
       ExternalTextParser::State::Reading,
       {1, 2, 3}},
      {"columns are one sequence",
       "0.0\t1.0\n0.1\t-1.0\n",
       ExternalTextParser::State::Reading,
       {0.0, 1.0, 0.1, -1.0}},
      {"exponent letters", "1.5E-3 1.5d-3", ExternalTextParser::State::Reading, {0.0015, 0.0015}},
      {"empty input", "", ExternalTextParser::State::Reading, {}},
      {"header line", "time,value\n0,1\n", ExternalTextParser::State::Invalid, {}},
      {"dangling exponent", "1,1e\n", ExternalTextParser::State::Invalid, {}},
      {"two signs", "1\n--2\n", ExternalTextParser::State::Invalid, {}},
      {"last token invalid", "1,2,3-", ExternalTextParser::State::Invalid, {}},
      {"shift-jis text", "1,\x93\xfa\x96\x7b", ExternalTextParser::State::Invalid, {}},
      {"NUL byte", std::string("1\0002", 3), ExternalTextParser::State::Invalid, {}},
      {"long but fine",
       "0." + std::string(4000, '0') + "1",
       ExternalTextParser::State::Reading,
       {0.0}},
      {"endless digits", std::string(5000, '7'), ExternalTextParser::State::Invalid, {}},
  };
  for (const auto& c : cases) {
    std::vector<double> buffer(16, -1.0);
    ExternalTextParser parser(buffer);
    // One byte at a time: a token split over pieces must come out whole.
    for (char ch : c.text) parser.Feed(std::span<const char>(&ch, 1));
    // Finish completes a token still pending at end of input, which is how the "last token
    // invalid" case, with no trailing separator, is still refused.
    EXPECT_EQ(parser.Finish(), c.state) << c.name;
    if (c.state != ExternalTextParser::State::Invalid) {
      ASSERT_EQ(parser.count(), c.values.size()) << c.name;
      for (std::size_t i = 0; i < c.values.size(); ++i) {
        EXPECT_DOUBLE_EQ(buffer[i], c.values[i]) << c.name << " value " << i;
      }
    }
  }
}

TEST(ExternalTextParser, StopsWhenFullAndLeavesTheRestUnread) {
  std::vector<double> buffer(3);
  ExternalTextParser parser(buffer);
  const std::string text = "1,2,3,4,5";
  // Fed as a single span, Feed's return value shows exactly where reading stopped; the remaining
  // bytes are left for the caller.
  const std::size_t used = parser.Feed(text);
  EXPECT_EQ(parser.state(), ExternalTextParser::State::Full);
  EXPECT_EQ(used, 6u);  // "1,2,3," — the separator after the third value fills it
  EXPECT_EQ(parser.count(), 3u);
}

class ExternalFileTest : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const std::string& bytes) {
    return folder_.Add(name, bytes);
  }

  testing_support::ScratchFolder folder_;
  std::vector<double> values_ = std::vector<double>(MaxSamples);
};

// "n values, one per line" with the given line end.
std::string Lines(uint32_t n, const std::string& end) {
  std::string text;
  // Value i is i % 100, so the last of MaxSamples values, which the cases below expect to be 43,
  // is (MaxSamples - 1) % 100.
  for (uint32_t i = 0; i < n; ++i) text += std::to_string(i % 100) + end;
  return text;
}

TEST_F(ExternalFileTest, MaximumCountAndTheUnreadRest) {
  struct Case {
    const char* name;
    std::string text;
    uint32_t count;
    bool warned;
    double last;
  };
  // With LF the separator after the last value completes it and nothing is left, so there is no
  // warning; a file ending without a separator also fills exactly, its last value completed at end
  // of file. One value more loads MaxSamples values with the too-many-values warning.
  const Case cases[] = {
      {"exactly full, LF", Lines(MaxSamples, "\n"), MaxSamples, false, 43},
      {"exactly full, no end", Lines(MaxSamples - 1, "\n") + "7", MaxSamples, false, 7},
      // The CR completes the last value; the LF after it is left unread.
      {"exactly full, CR LF", Lines(MaxSamples, "\r\n"), MaxSamples, true, 43},
      {"one value more", Lines(MaxSamples + 1, ","), MaxSamples, true, 43},
  };
  for (const auto& c : cases) {
    const ExternalReadResult r = ReadExternalTextFile(Write("data.csv", c.text), values_);
    EXPECT_TRUE(r.loaded) << c.name;
    EXPECT_EQ(r.count, c.count) << c.name;
    EXPECT_EQ(r.message, c.warned ? std::string(kExternalMessageTooManyValues) : "") << c.name;
    EXPECT_EQ(values_[MaxSamples - 1], c.last) << c.name;
  }
}

TEST_F(ExternalFileTest, RefusalsAndProgress) {
  EXPECT_EQ(ReadExternalTextFile(folder_ / "missing.csv", values_).message, kFileMessageOpenError);
  EXPECT_EQ(ReadExternalTextFile(folder_.path(), values_).message, kFileMessageOpenError);
  // One bad token refuses the whole file even after valid values.
  const ExternalReadResult bad = ReadExternalTextFile(Write("bad.txt", "1\n2\nx\n"), values_);
  EXPECT_FALSE(bad.loaded);
  EXPECT_EQ(bad.message, kExternalMessageInvalidData);

  std::vector<int> percents;
  const ExternalReadResult big = ReadExternalTextFile(
      Write("big.txt", Lines(200000, "\n")), values_, [&](int p) { percents.push_back(p); });
  EXPECT_TRUE(big.loaded);
  EXPECT_EQ(big.count, 200000u);
  ASSERT_FALSE(percents.empty());
  // Reports must rise without repeats and end at 100, so each percentage is reported at most once.
  EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
  EXPECT_EQ(percents.back(), 100);
  EXPECT_EQ(std::adjacent_find(percents.begin(), percents.end()), percents.end());
}

TEST_F(ExternalFileTest, WaveformFileGivesItsSamplesAndSamplingTime) {
  DocumentFileData data;
  data.header.sampleCount = 25;
  data.header.samplingTime100 = 20;  // 2 µs
  // samplingTime100 of 20 comes back below as samplingTime 2000, and totalTime is that step times
  // the 25 samples.
  data.header.totalTime = 25 * 2000;
  std::vector<double> samples(25);
  for (int i = 0; i < 25; ++i) samples[i] = 0.5 * i;
  const auto path = folder_ / "source.ZEL";
  ASSERT_TRUE(WriteWaveformFile(path, data, samples, ViewState{}, EditingFlags{}, "", 0).ok);

  const ExternalReadResult r = ReadExternalDataFile(path.string(), values_, 0);
  ASSERT_TRUE(r.loaded) << r.message;
  EXPECT_EQ(r.count, 25u);
  EXPECT_EQ(r.samplingTime, 2000);
  EXPECT_EQ(values_[24], 12.0);

  // The name decides the reader: the same bytes under a text name are not numbers.
  std::filesystem::copy_file(path, folder_ / "source.csv");
  EXPECT_EQ(ReadExternalDataFile((folder_ / "source.csv").string(), values_, 0).message,
            kExternalMessageInvalidData);
  const ExternalReadResult broken =
      ReadExternalDataFile(Write("broken.zel", std::string(2000, '\0')), values_, 0);
  EXPECT_FALSE(broken.loaded);
  EXPECT_EQ(broken.message, kFileMessageFormatError);
  // A bare three-character path is refused with an empty message, unlike a missing text file,
  // which reports an open error.
  const ExternalReadResult tooShort = ReadExternalDataFile("zel", values_, 0);
  EXPECT_FALSE(tooShort.loaded);
  EXPECT_TRUE(tooShort.message.empty());
}

}  // namespace
}  // namespace zel
