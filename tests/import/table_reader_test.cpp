// The table reader: detection of the layout, one column read with its line/column refusals,
// the time column's constant step, and WAV files through the sound reader.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "import/ExternalTextParser.h"
#include "import/SoundFile.h"
#include "import/TableDetect.h"
#include "import/TableReader.h"
#include "import/TableText.h"
#include "model/CTAMDoc.h"
#include "tests/ScratchFolder.h"
#include "tests/import/WavBytes.h"

namespace zel {
namespace {

using testing_support::ScratchFolder;

// An oscilloscope's export: metadata lines, a blank line, a header, time and value, CR LF.
const std::string kScopeCsv =
    "Model,DSO-1\r\nSample Interval,1.0E-06\r\nRecord Length,5\r\n\r\nTIME,CH1\r\n"
    "0.000000E+00,0.5\r\n1.000000E-06,0.25\r\n2.000000E-06,-0.125\r\n3.000000E-06,1\r\n"
    "4.000000E-06,2\r\n";
// "電圧" (volts) in Shift-JIS as a header.
const std::string kCp932Header = "\x93\x64\x88\xb3\n1.5\n-2\n3e-1\n";
// Times step by 0.001 s, which the read case below expects as a sampling time of 1000000 ns.
const std::string kDecimalComma = "Zeit;Wert\n0,000;1,5\n0,001;-2,25\n0,002;3\n0,003;0,125\n";

// The proposal expected for one text; a time column of 0 means none, names come from the last
// skipped line, and they are empty when nothing is skipped.
struct DetectCase {
  const char* name;
  std::string text;
  uint32_t skip;
  TableDelimiter delimiter;
  bool decimalComma;
  TableEncoding encoding;
  uint32_t fields;
  uint32_t timeColumn;
  uint32_t column;
  std::vector<std::string> names;
};

TEST(TableDetect, ProposesSkipDelimiterDecimalMarkEncodingAndColumns) {
  // A first column that rises evenly, like 1, 4, 7 in the blanks case, is proposed as time with
  // the value in column 2; 5, -3, 7 in the tab case does not rise, so column 1 is the value.
  const DetectCase cases[] = {
      {"scope",
       kScopeCsv,
       5,
       TableDelimiter::Comma,
       false,
       TableEncoding::Utf8,
       2,
       1,
       2,
       {"TIME", "CH1"}},
      {"bom",
       "\xEF\xBB\xBF"
       "1.5\n2.5\n",
       0,
       TableDelimiter::Comma,
       false,
       TableEncoding::Utf8,
       1,
       0,
       1,
       {}},
      {"cp932",
       kCp932Header,
       1,
       TableDelimiter::Comma,
       false,
       TableEncoding::Cp932,
       1,
       0,
       1,
       {"電圧"}},
      {"decimal comma",
       kDecimalComma,
       1,
       TableDelimiter::Semicolon,
       true,
       TableEncoding::Utf8,
       2,
       1,
       2,
       {"Zeit", "Wert"}},
      {"tabs",
       "a\tb\n5\t1\n-3\t2\n7\t3\n",
       1,
       TableDelimiter::Tab,
       false,
       TableEncoding::Utf8,
       2,
       0,
       1,
       {"a", "b"}},
      {"blanks",
       "  1  2  3\n 4 5 6\n7 8 9",
       0,
       TableDelimiter::Space,
       false,
       TableEncoding::Utf8,
       3,
       1,
       2,
       {}},
      {"tab decimal comma",
       "3,5\t2,5\n1,5\t1\n",
       0,
       TableDelimiter::Tab,
       true,
       TableEncoding::Utf8,
       2,
       0,
       1,
       {}},
      // One numeric line in the metadata does not start the values.
      {"stray number",
       "Rate\n1000\nName\n1\n2\n3\n",
       3,
       TableDelimiter::Comma,
       false,
       TableEncoding::Utf8,
       1,
       0,
       1,
       {"Name"}},
      {"empty", "", 0, TableDelimiter::Comma, false, TableEncoding::Utf8, 0, 0, 1, {}},
      // An integer, a comma and digits on every line: one number with a decimal comma.
      {"one column of decimal commas",
       "Spannung\n1,25\n2,50\n-0,125\n3,75\n",
       1,
       TableDelimiter::Tab,
       true,
       TableEncoding::Utf8,
       1,
       0,
       1,
       {"Spannung"}},
      {"integer pairs with a point among them",
       "1,25\n2,50\n3,5.5\n",
       0,
       TableDelimiter::Comma,
       false,
       TableEncoding::Utf8,
       2,
       1,
       2,
       {}},
  };
  for (const DetectCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TableDetection d = DetectTableFormat(c.text, true);
    EXPECT_EQ(d.format.skipLines, c.skip);
    EXPECT_EQ(d.format.delimiter, c.delimiter);
    EXPECT_EQ(d.format.decimalComma, c.decimalComma);
    EXPECT_EQ(d.format.encoding, c.encoding);
    EXPECT_EQ(d.fieldCount, c.fields);
    EXPECT_EQ(d.format.timeColumn, c.timeColumn);
    EXPECT_EQ(d.format.column, c.column);
    EXPECT_EQ(d.columnNames, c.names);
  }
  // A decimal comma is only proposed: a mark or a delimiter the user fixed stays, and the
  // likeness is told.
  const char* const decimalCommas = "1,25\n2,50\n-0,125\n";
  // Hints read as skip, delimiter and decimal mark: the first fixes the point, the second fixes
  // the comma delimiter, and either way the lines split into two fields while decimalCommaLikely
  // still reports the pattern.
  for (const TableHints& hints :
       {TableHints{{}, {}, false}, TableHints{{}, TableDelimiter::Comma, {}}}) {
    const TableDetection kept = DetectTableFormat(decimalCommas, true, hints);
    EXPECT_EQ(kept.format.delimiter, TableDelimiter::Comma);
    EXPECT_FALSE(kept.format.decimalComma);
    EXPECT_EQ(kept.fieldCount, 2u);
    EXPECT_TRUE(kept.decimalCommaLikely);
  }
  // The second line's 1e-6 is not an integer, so these comma pairs do not look like decimal
  // commas.
  EXPECT_FALSE(DetectTableFormat("0,1\n1e-6,2\n", true).decimalCommaLikely);
  // What the user fixed stays fixed.
  const TableDetection fixed = DetectTableFormat(kScopeCsv, true, {0u, TableDelimiter::Comma, {}});
  EXPECT_EQ(fixed.format.skipLines, 0u);
  EXPECT_EQ(fixed.fieldCount, 2u);
}

// samplingTime is in nanoseconds and 0 when the format has no time column.
struct ReadCase {
  const char* name;
  std::string text;
  TableFormat format;
  std::vector<double> values;
  int64_t samplingTime;
};

// The quick conversion of plain fields gives what the full check gives, value bits and
// refusals alike, at the edges of the grammar and of the double range.
TEST(TableReader, PlainFieldsReadAsTheFullCheckReadsThem) {
  // Signs, lone marks, repeated letters, overflow and underflow of both signs, subnormals, the
  // largest double and a value just above it, thirty digits and a twelve-digit exponent.
  const std::string fields =
      "0 -0 0.5 .5 5. -.5 007 1e5 1E-5 -1e+5 1e e5 1e- 1-2 --1 - . .. 1..2 1.2.3 1e5e5 1e400 "
      "-1e400 1e-400 -1e-400 4.9e-324 2e-310 1.7976931348623157e308 1.7976931348623159e308 0.1 "
      "123456789012345678901234567890 1E0005 1ee5 1.e5 +1 1D5 0e999999999999";
  std::istringstream words(fields);
  // Whitespace splits the list, so each word is one field.
  for (std::string field; words >> field;) {
    SCOPED_TRACE(field);
    double quick = 7.0, full = 7.0;
    const bool quickOk = ParseTableNumber(field, false, quick);
    const bool fullOk = ParseExternalNumber(field, full);
    EXPECT_EQ(quickOk, fullOk);
    if (quickOk && fullOk) {
      // Bits rather than ==, so the sign of a zero must agree too.
      EXPECT_EQ(std::memcmp(&quick, &full, sizeof(double)), 0);
    }
  }
}

TEST(TableReader, ReadsTheChosenColumn) {
  // Each format changes only the members set; bom keeps every default and still reads a one-column
  // file.
  TableFormat scope;
  scope.skipLines = 5;
  scope.column = 2;
  scope.timeColumn = 1;
  TableFormat bom;
  TableFormat cp932;
  cp932.skipLines = 1;
  cp932.encoding = TableEncoding::Cp932;
  TableFormat comma;
  comma.skipLines = 1;
  comma.delimiter = TableDelimiter::Semicolon;
  comma.decimalComma = true;
  comma.column = 2;
  comma.timeColumn = 1;
  TableFormat first = comma;
  first.column = 1;
  first.timeColumn = 0;
  TableFormat spaces;
  spaces.delimiter = TableDelimiter::Space;
  spaces.column = 3;
  // The exported case writes the aggregate in member order: skipLines, delimiter, decimalComma,
  // encoding, column, timeColumn. With column 1 and no time column, the decimal-comma times become
  // the values and no sampling time is given.
  const ReadCase cases[] = {
      {"scope", kScopeCsv, scope, {0.5, 0.25, -0.125, 1, 2}, 1000},
      {"bom",
       "\xEF\xBB\xBF"
       "1.5\r\n2.5",
       bom,
       {1.5, 2.5},
       0},
      {"cp932", kCp932Header, cp932, {1.5, -2, 0.3}, 0},
      {"decimal comma", kDecimalComma, comma, {1.5, -2.25, 3, 0.125}, 1000000},
      {"decimal comma, times as values", kDecimalComma, first, {0, 0.001, 0.002, 0.003}, 0},
      {"lone CR, blank lines and blanks", "1 2 3\r\r 4\t5 6 \r\n\n7 8 9", spaces, {3, 6, 9}, 0},
      // What zeltool export --with-time writes: exact decimal seconds.
      {"exported",
       "0,-5.5\n0.000001,1\n0.000002,2.5\n",
       TableFormat{0, TableDelimiter::Comma, false, TableEncoding::Utf8, 2, 1},
       {-5.5, 1, 2.5},
       1000},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Eight slots exceed every case, so nothing is truncated.
    std::vector<double> values(8, -99.0);
    const TableReadResult r = ReadTableText(c.text, c.format, values);
    ASSERT_TRUE(r.loaded) << TableProblemText(r.problem);
    ASSERT_EQ(r.count, c.values.size());
    for (std::size_t i = 0; i < c.values.size(); ++i) EXPECT_EQ(values[i], c.values[i]) << i;
    EXPECT_EQ(r.samplingTime, c.samplingTime);
    // Every step here is a whole number of nanoseconds, so none is flagged as rounded.
    EXPECT_FALSE(r.samplingRounded);
  }
}

struct ProblemCase {
  const char* name;
  std::string text;
  TableFormat format;
  TableProblem::Kind kind;
  uint64_t line;
  uint32_t column;
  std::string token;
  const char* message;  // a part of the text a window shows
};

TEST(TableReader, NamesTheLineAndColumnOfWhatItCannotRead) {
  TableFormat two;
  two.column = 2;
  TableFormat timed = two;
  timed.timeColumn = 1;
  TableFormat cp932;
  cp932.encoding = TableEncoding::Cp932;
  TableFormat comma;
  comma.decimalComma = true;
  comma.delimiter = TableDelimiter::Semicolon;
  const ProblemCase cases[] = {
      {"header not skipped", "time,value\n0,1\n", two, TableProblem::Kind::NotANumber, 1, 2,
       "value", "無効なデータが含まれています。（1 行目、2 列目：「value」）"},
      {"bad token", "0,1\n1,2\n2,x3\n", two, TableProblem::Kind::NotANumber, 3, 2, "x3",
       "3 行目、2 列目：「x3」"},
      {"empty field", "0,1\n1,\n", two, TableProblem::Kind::NotANumber, 2, 2, "", "「」"},
      {"short line", "0,1\n\n5\n", two, TableProblem::Kind::MissingField, 3, 2, "",
       "3 行目に 2 列目がありません"},
      {"comment", "1\n# note\n", TableFormat{}, TableProblem::Kind::NotANumber, 2, 1, "# note",
       "2 行目、1 列目"},
      {"shift-jis token", "1\n\x93\x64\x88\xb3\n", cp932, TableProblem::Kind::NotANumber, 2, 1,
       "電圧", "「電圧」"},
      {"point under decimal comma", "1,5\n2.5\n", comma, TableProblem::Kind::NotANumber, 2, 1,
       "2.5", "2 行目"},
      {"bad time", "0,1\nt,2\n", timed, TableProblem::Kind::NotANumber, 2, 1, "t",
       "2 行目、1 列目"},
      {"time falls", "0,1\n0.002,2\n0.001,3\n", timed, TableProblem::Kind::TimeNotRising, 3, 1,
       "0.001", "時間が増えていません"},
      // Exactly written times: a missing line is found.
      {"time gap",
       "0.000001,1\n0.000002,2\n0.000003,3\n0.000004,4\n0.000006,6\n0.000007,7\n0.000008,8\n",
       timed, TableProblem::Kind::TimeNotConstant, 5, 1, "0.000006",
       "時間の間隔が一定ではありません。（5 行目、1 列目：「0.000006」、一定の間隔なら "},
      {"no values", "\n  \n", TableFormat{}, TableProblem::Kind::NoData, 2, 0, "",
       "読み込む数値がありません。"},
      {"empty", "", TableFormat{}, TableProblem::Kind::NoData, 0, 0, "",
       "読み込む数値がありません"},
  };
  for (const ProblemCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<double> values(8);
    const TableReadResult r = ReadTableText(c.text, c.format, values);
    EXPECT_FALSE(r.loaded);
    // A failed read always reports a count of 0.
    EXPECT_EQ(r.count, 0u);
    EXPECT_EQ(r.problem.kind, c.kind);
    EXPECT_EQ(r.problem.line, c.line);
    EXPECT_EQ(r.problem.column, c.column);
    EXPECT_EQ(r.problem.token, c.token);
    // Matched as a substring, since the full text can also carry the expected time.
    EXPECT_NE(TableProblemText(r.problem).find(c.message), std::string::npos)
        << TableProblemText(r.problem);
  }
}

TEST(TableReader, TimesWrittenWithFewDigitsAndRoundedSteps) {
  // Five significant digits: each difference is off by up to a last digit, which passes.
  std::string coarse;
  for (int i = 0; i < 50; ++i) {
    char line[64];
    // %.4E keeps five significant digits, so every time is rounded to 1e-7 s and the 3.3e-7 steps
    // are written as 3 or 4 of those; each last-digit weight is 1e-7, which covers the miss.
    std::snprintf(line, sizeof line, "%.4E,%d\n", 1e-3 + i * 3.3e-7, i);
    coarse += line;
  }
  TableFormat timed;
  timed.column = 2;
  timed.timeColumn = 1;
  std::vector<double> values(64);
  TableReadResult r = ReadTableText(coarse, timed, values);
  ASSERT_TRUE(r.loaded) << TableProblemText(r.problem);
  EXPECT_EQ(r.count, 50u);
  // The mean step of the times as written: (1.0162E-03 - 1.0000E-03) / 49.
  EXPECT_EQ(r.samplingTime, 331);
  // A step of a third of a microsecond is rounded to whole nanoseconds, and says so.
  r = ReadTableText("0,1\n0.00000033333333,2\n0.00000066666667,3\n", timed, values);
  ASSERT_TRUE(r.loaded) << TableProblemText(r.problem);
  // 1/3 µs is 333.33 ns, so 333 with the rounded flag set.
  EXPECT_EQ(r.samplingTime, 333);
  EXPECT_TRUE(r.samplingRounded);
  // A step of 1e-10 s is 0.1 ns, below one nanosecond, so the read is refused.
  r = ReadTableText("0,1\n1e-10,2\n2e-10,3\n", timed, values);
  EXPECT_EQ(r.problem.kind, TableProblem::Kind::TimeStepTooSmall);
}

TEST(TableReader, FileReadThroughItsBufferGivesTheSameAsText) {
  // Over 1 MiB of CR LF lines, so that lines and line ends straddle the buffer's end; more
  // values than fit, so the first ones load and the rest is reported.
  std::string text = "\xEF\xBB\xBFvolts\r\n";
  std::vector<double> expected;
  for (int i = 0; i < 140000; ++i) {
    // Values run from -1000/64 to 1000/64 in steps of 1/64, exact in binary and printed exactly by
    // %.6f, so plain equality holds after reading back.
    const double v = (i % 2001 - 1000) / 64.0;
    expected.push_back(v);
    char line[32];
    std::snprintf(line, sizeof line, "%.6f\r\n", v);
    text += line;
  }
  ScratchFolder folder;
  const std::string path = folder.Add("big.csv", text);
  TableFormat format;
  format.skipLines = 1;
  // MaxSamples slots hold all 140000 values, so nothing is truncated.
  std::vector<double> values(MaxSamples);
  const TableReadResult whole = ReadTableFile(path, format, values);
  ASSERT_TRUE(whole.loaded) << TableProblemText(whole.problem);
  ASSERT_EQ(whole.count, expected.size());
  EXPECT_FALSE(whole.truncated);
  for (std::size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(values[i], expected[i]) << i;

  // 100000 slots: the read still loads, marked truncated, with the first 100000 values in order.
  std::vector<double> few(100000);
  const TableReadResult cut = ReadTableFile(path, format, few);
  EXPECT_TRUE(cut.loaded);
  EXPECT_TRUE(cut.truncated);
  EXPECT_EQ(cut.count, 100000u);
  EXPECT_EQ(few.back(), expected[99999]);

  // A missing file is reported through the problem's text rather than a separate message field.
  const TableReadResult missing = ReadTableFile(folder / "none.csv", format, values);
  EXPECT_EQ(TableProblemText(missing.problem), "ファイルオープンエラーです。");
}

TEST(SoundFile, ReadsEachChannelOfIntegerAndFloatWav) {
  ScratchFolder folder;
  // Interleaved frames: channel 1 takes the even indexes and channel 2 the odd, four frames in
  // all.
  const std::vector<int16_t> stereo = {0, -32768, 16384, 32767, -8192, 1, 100, -100};
  const std::string s16 = folder.Add("stereo.wav", testing_support::Wav16(2, 48000, stereo));
  const std::vector<float> mono = {0.5f, -1.25f, 3.0f, 1e-3f};
  const std::string f32 = folder.Add("float.wav", testing_support::WavFloat(1, 100000, mono));

  std::vector<double> values(16, -99.0);
  // Both channels of the same file must give the same frame count, channel count and rate.
  for (uint32_t channel : {1u, 2u}) {
    const SoundReadResult r = ReadSoundChannel(s16, channel, values);
    ASSERT_TRUE(r.loaded) << r.message;
    ASSERT_EQ(r.count, 4u);
    EXPECT_EQ(r.channels, 2u);
    for (uint32_t i = 0; i < 4; ++i)
      EXPECT_EQ(values[i], stereo[2 * i + channel - 1] / 32768.0) << channel << " " << i;
    EXPECT_EQ(r.samplingTime, 20833);  // 1e9 / 48000 = 20833.33…
    EXPECT_TRUE(r.samplingRounded);
  }
  const SoundReadResult f = ReadSoundChannel(f32, 1, values);
  ASSERT_TRUE(f.loaded) << f.message;
  ASSERT_EQ(f.count, 4u);
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(values[i], static_cast<double>(mono[i]));
  // 100000 Hz is exactly 10000 ns per frame, so nothing is rounded.
  EXPECT_EQ(f.samplingTime, 10000);
  EXPECT_FALSE(f.samplingRounded);

  // Channel 3 of a two-channel file is refused, and the message names the channel.
  const SoundReadResult noChannel = ReadSoundChannel(s16, 3, values);
  EXPECT_FALSE(noChannel.loaded);
  EXPECT_NE(noChannel.message.find("チャンネル 3"), std::string::npos) << noChannel.message;
  std::vector<double> two(2);
  // Two slots for four frames: the channel still loads, truncated after two values.
  const SoundReadResult cut = ReadSoundChannel(s16, 2, two);
  EXPECT_TRUE(cut.loaded && cut.truncated);
  EXPECT_EQ(cut.count, 2u);

  // A RIFF/WAVE header followed by junk instead of format chunks.
  const std::string broken = folder.Add("broken.wav", "RIFF\x04\0\0\0WAVEjunk");
  // LooksLikeWav judges bytes in memory, not a file.
  EXPECT_TRUE(LooksLikeWav(testing_support::Wav16(1, 8000, {1})));
  EXPECT_FALSE(LooksLikeWav("time,value\n"));
  EXPECT_FALSE(ReadSoundChannel(broken, 1, values).loaded);
}

// Rates past 2 GHz used to give frames of 0 ns; up to 2 GHz they round to 1 ns and say so.
TEST(SoundFile, RatesWhoseFramesRoundToNoTimeAreRefused) {
  ScratchFolder folder;
  struct Case {
    uint32_t rate;
    bool loaded;
    int64_t samplingTime;
  };
  // 2 GHz gives frames of 0.5 ns, which round to 1 ns; one hertz faster they fall below half a
  // nanosecond and round to 0, which is refused, as is the largest 32-bit signed rate.
  const Case cases[] = {{2000000000u, true, 1}, {2000000001u, false, 0}, {2147483647u, false, 0}};
  std::vector<double> values(4);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate);
    // The same name is used for each case, each time with a different rate in the header.
    const std::string path = folder.Add("fast.wav", testing_support::Wav16(1, c.rate, {1, 2}));
    const SoundReadResult r = ReadSoundChannel(path, 1, values);
    EXPECT_EQ(r.loaded, c.loaded) << r.message;
    EXPECT_EQ(r.samplingTime, c.samplingTime);
    if (!c.loaded) {
      EXPECT_EQ(r.message, "時間の間隔が 1 nS より短くなっています。");
    }
  }
}

}  // namespace
}  // namespace zel
