// The table reader finds lines and fields in place and converts numbers the plain way first.
// Every value, refusal and message must stay what reading line by line through the text
// helpers gives (lines split whole, fields split into a list, every number through the full
// grammar, digit weights through std::pow): that reading is kept here as the reference.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "import/TableReader.h"
#include "import/TableText.h"
#include "tests/ScratchFolder.h"

namespace zel {
namespace {

using testing_support::ScratchFolder;

// Kept equal to the reader's piece size so the cut test can place bytes exactly at a piece
// boundary; if the two differ, those lines no longer straddle it.
constexpr std::size_t kReadBufferBytes = 1 << 20;  // the file reader's piece

// The weight of a number field's last written digit, by std::pow.
double PowWeight(std::string_view field, bool decimalComma) {
  // Counts digits after the decimal mark up to the exponent letter, reads the exponent, and
  // returns 10^(exponent - fraction); for 1.25E-3 that is 10^(-3 - 2) = 1e-5.
  const char mark = decimalComma ? ',' : '.';
  int fraction = 0;
  bool afterMark = false;
  std::size_t i = 0;
  for (; i < field.size(); ++i) {
    const char c = field[i];
    if (c == mark) {
      afterMark = true;
    } else if (c >= '0' && c <= '9') {
      if (afterMark) ++fraction;
    } else if (c == 'E' || c == 'e' || c == 'D' || c == 'd') {
      break;
    }
  }
  int exponent = 0;
  if (i < field.size()) {
    bool negative = false;
    std::size_t k = i + 1;
    if (k < field.size() && (field[k] == '+' || field[k] == '-')) negative = field[k++] == '-';
    // Accumulation stops once the exponent reaches 1000, which keeps the int from overflowing on
    // long digit runs.
    for (; k < field.size() && exponent < 1000; ++k) exponent = exponent * 10 + (field[k] - '0');
    if (negative) exponent = -exponent;
  }
  return std::pow(10.0, exponent - fraction);
}

// The reference: every line, field and time kept, then the times checked.
TableReadResult ReferenceRead(std::string_view text, const TableFormat& f, std::span<double> out) {
  // Keeps every time with its digit weight, line number and raw token, and checks the step only
  // after all lines are read.
  TableReadResult r;
  std::vector<double> times, weights;
  std::vector<uint64_t> timeLines;
  std::vector<std::string> timeTokens;
  uint64_t n = 0;
  // Tokens in messages are cut to 40 bytes before conversion from the table encoding, with an
  // ellipsis marking the cut.
  const auto shown = [&](std::string_view token) {
    std::string s = TextToUtf8(token.substr(0, 40), f.encoding);
    return token.size() > 40 ? s + "…" : s;
  };
  const auto fail = [&](TableProblem::Kind kind, uint32_t column, std::string_view token) {
    r.problem = {kind, n, column, shown(token), 0.0};
  };
  bool stopped = false;
  // The counter includes skipped and blank lines, so a reported line is the line in the file.
  for (std::string_view line : SplitLines(text)) {
    ++n;
    // Only the first line can hold a byte-order mark, and it is removed before the skip and blank
    // tests.
    if (n == 1) line.remove_prefix(ByteOrderMarkLength(line));
    if (n <= f.skipLines || IsBlankLine(line)) continue;
    const std::vector<std::string_view> fields = SplitFields(line, f.delimiter);
    double time = 0.0, value = 0.0;
    // The time field is parsed before the value field, so a line bad in both reports the time
    // column.
    if (f.timeColumn > 0) {
      if (fields.size() < f.timeColumn) {
        fail(TableProblem::Kind::MissingField, f.timeColumn, {});
        stopped = true;
        break;
      }
      if (!ParseTableNumber(fields[f.timeColumn - 1], f.decimalComma, time)) {
        fail(TableProblem::Kind::NotANumber, f.timeColumn, fields[f.timeColumn - 1]);
        stopped = true;
        break;
      }
    }
    if (fields.size() < f.column) {
      fail(TableProblem::Kind::MissingField, f.column, {});
      stopped = true;
      break;
    }
    if (!ParseTableNumber(fields[f.column - 1], f.decimalComma, value)) {
      fail(TableProblem::Kind::NotANumber, f.column, fields[f.column - 1]);
      stopped = true;
      break;
    }
    // Capacity is tested only after the line's fields parse: a bad line just past the buffer still
    // fails the read, a good one stops it as truncated and nothing after it is read.
    if (r.count >= out.size()) {
      r.truncated = true;
      break;
    }
    out[r.count++] = value;
    if (f.timeColumn > 0) {
      times.push_back(time);
      weights.push_back(PowWeight(fields[f.timeColumn - 1], f.decimalComma));
      timeLines.push_back(n);
      timeTokens.emplace_back(fields[f.timeColumn - 1]);
    }
  }
  // NoData reports the last line number reached, 0 for empty text.
  if (!stopped && r.count == 0) r.problem = {TableProblem::Kind::NoData, n, 0, {}, 0.0};
  // A step needs two times; one timed value loads with no sampling time.
  if (!stopped && r.count > 0 && times.size() >= 2) {
    const std::size_t m = times.size();
    const auto failAt = [&](std::size_t i, TableProblem::Kind kind, double expected) {
      r.problem = {kind, timeLines[i], f.timeColumn, shown(timeTokens[i]), expected};
    };
    bool bad = false;
    for (std::size_t i = 1; i < m && !bad; ++i)
      if (!(times[i] > times[i - 1])) {
        failAt(i, TableProblem::Kind::TimeNotRising, 0.0);
        bad = true;
      }
    // The step is the mean over the whole span, not the first difference: times 0, 1, 2, 5, 6, 7
    // give 7 / 5 = 1.4, so the 2-to-5 jump misses it by 1.6, beyond the tolerance of 0.7.
    const double step = (times[m - 1] - times[0]) / static_cast<double>(m - 1);
    for (std::size_t i = 1; i < m && !bad; ++i) {
      const double magnitude = std::max(std::fabs(times[i]), std::fabs(times[i - 1]));
      // Each difference may miss the step by half the summed last-digit weights of its two times,
      // at most half a step, plus a few ulps of the larger time.
      const double tolerance =
          std::min(0.5 * (weights[i] + weights[i - 1]), 0.5 * step) + 8 * DBL_EPSILON * magnitude;
      if (std::fabs(times[i] - times[i - 1] - step) > tolerance) {
        // The expected time reported is the previous time plus the step, where this one should
        // have fallen.
        failAt(i, TableProblem::Kind::TimeNotConstant, times[i - 1] + step);
        bad = true;
      }
    }
    if (!bad) {
      r.stepSeconds = step;
      // The step is converted to whole nanoseconds, so 1e-6 s gives 1000; samplingRounded says
      // whether rounding was needed.
      r.samplingTime = SecondsToSamplingTime(step, r.samplingRounded);
      // A step that rounds below 1 ns is refused with no line or token, only the time column.
      if (r.samplingTime < 1) {
        r.problem.kind = TableProblem::Kind::TimeStepTooSmall;
        r.problem.column = f.timeColumn;
      }
    }
  }
  // Any problem sets count to 0, though out keeps whatever was written before it.
  r.loaded = r.problem.kind == TableProblem::Kind::None;
  if (!r.loaded) r.count = 0;
  return r;
}

// Compares the bits, so -0 and 0 differ and equal NaNs match, which == on doubles would not give.
bool SameBits(double a, double b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

void ExpectSame(const TableReadResult& want, const std::vector<double>& wantValues,
                const TableReadResult& got, const std::vector<double>& gotValues,
                const std::string& what) {
  EXPECT_EQ(got.loaded, want.loaded) << what;
  EXPECT_EQ(got.problem.kind, want.problem.kind) << what;
  EXPECT_EQ(got.problem.line, want.problem.line) << what;
  EXPECT_EQ(got.problem.column, want.problem.column) << what;
  EXPECT_EQ(got.problem.token, want.problem.token) << what;
  EXPECT_TRUE(SameBits(got.problem.expected, want.problem.expected)) << what;
  EXPECT_EQ(TableProblemText(got.problem), TableProblemText(want.problem)) << what;
  EXPECT_EQ(got.count, want.count) << what;
  EXPECT_EQ(got.truncated, want.truncated) << what;
  EXPECT_TRUE(SameBits(got.stepSeconds, want.stepSeconds)) << what;
  EXPECT_EQ(got.samplingTime, want.samplingTime) << what;
  EXPECT_EQ(got.samplingRounded, want.samplingRounded) << what;
  // Values are compared only up to the reference count.
  for (uint32_t i = 0; i < want.count; ++i)
    ASSERT_TRUE(SameBits(gotValues[i], wantValues[i])) << what << " value " << i;
}

// Reads a text as text and as a file with every reader, against the reference.
void ExpectAsReference(const std::string& name, const std::string& text, const TableFormat& f,
                       std::size_t capacity = 64) {
  // Separate buffers, so one reader's writes cannot make another's look right.
  std::vector<double> want(capacity), fromText(capacity), fromFile(capacity);
  const TableReadResult reference = ReferenceRead(text, f, want);
  ExpectSame(reference, want, ReadTableText(text, f, fromText), fromText, name + " (text)");
  ScratchFolder folder;
  const std::string path = folder.Add("table.csv", text);
  ExpectSame(reference, want, ReadTableFile(path, f, fromFile), fromFile, name + " (file)");
}

// Unset arguments give no time column, no skipped lines, a point decimal mark and UTF-8.
TableFormat Format(TableDelimiter delimiter, uint32_t column, uint32_t timeColumn = 0,
                   uint32_t skip = 0, bool decimalComma = false,
                   TableEncoding encoding = TableEncoding::Utf8) {
  TableFormat f;
  f.delimiter = delimiter;
  f.column = column;
  f.timeColumn = timeColumn;
  f.skipLines = skip;
  f.decimalComma = decimalComma;
  f.encoding = encoding;
  return f;
}

struct IdentityCase {
  const char* name;
  std::string text;
  TableFormat format;
};

TEST(TableReaderIdentity, EdgeCasesReadAsLineByLine) {
  using D = TableDelimiter;
  const IdentityCase cases[] = {
      {"LF, CR LF, lone CR and no last end", "1\n2\r\n3\r4\r\n\r\n5", Format(D::Comma, 1)},
      {"byte-order mark and skipped lines", "\xEF\xBB\xBFhead\nunit\n1.5\n-2.25\n",
       Format(D::Comma, 1, 0, 2)},
      {"blank lines of spaces and tabs", "1\n \t \n\n2\n\t\n", Format(D::Comma, 1)},
      {"blanks around fields", " 1.5 ,\t2.5\t\n3 , 4\n", Format(D::Comma, 2)},
      {"empty field", "1,,3\n", Format(D::Comma, 2)},
      {"missing value field", "1,2\n3\n", Format(D::Comma, 2)},
      {"missing time field", "0,1,2\n1e-6\n", Format(D::Comma, 3, 1)},
      {"plus signs through the grammar", "+1.5\n1e+3\n2E+03\n", Format(D::Comma, 1)},
      {"exponent D", "1.5D3\n2d-2\n", Format(D::Comma, 1)},
      {"leading and trailing point", ".5\n5.\n-.25\n", Format(D::Comma, 1)},
      {"inf refused", "1\ninf\n", Format(D::Comma, 1)},
      {"nan refused", "1\nnan\n", Format(D::Comma, 1)},
      {"hexadecimal refused", "0x10\n", Format(D::Comma, 1)},
      {"two points refused", "1.5.5\n", Format(D::Comma, 1)},
      {"lone minus refused", "-\n", Format(D::Comma, 1)},
      {"double minus refused", "--1\n", Format(D::Comma, 1)},
      {"out of range", "1e400\n", Format(D::Comma, 1)},
      {"below the smallest", "1e-400\n4.9e-324\n", Format(D::Comma, 1)},
      {"seventeen digits", "0.10000000000000001\n-1.7976931348623157e308\n", Format(D::Comma, 1)},
      {"runs of blanks", "  1   2\t\t3\n4 5 6  \n", Format(D::Space, 3)},
      {"space delimiter, too few", "1 2\n3\n", Format(D::Space, 2)},
      {"tab", "a\tb\n1\t2\n", Format(D::Tab, 2, 0, 1)},
      {"semicolon and decimal comma", "0,000;1,5\n0,001;-2,25\n0,002;3\n",
       Format(D::Semicolon, 2, 1, 0, true)},
      {"decimal comma refuses a point", "1.5\n", Format(D::Semicolon, 1, 0, 0, true)},
      {"scope export", "TIME,CH1\r\n0.000000E+00,0.5\r\n1.000000E-06,0.25\r\n2.000000E-06,1\r\n",
       Format(D::Comma, 2, 1, 1)},
      {"time not rising", "0,1\n1e-6,2\n1e-6,3\n", Format(D::Comma, 2, 1)},
      {"time not constant", "0,1\n1,2\n2,3\n5,4\n6,5\n7,6\n", Format(D::Comma, 2, 1)},
      {"time off the step by its digits", "0.0,1\n0.3,2\n0.7,3\n1.0,4\n", Format(D::Comma, 2, 1)},
      {"times jitter within their digits", "0.000,1\n0.0011,2\n0.002,3\n0.0029,4\n0.004,5\n",
       Format(D::Comma, 2, 1)},
      {"times jitter by their last digit", "0.0000,1\n0.0011,2\n0.0020,3\n0.0029,4\n0.0040,5\n",
       Format(D::Comma, 2, 1)},
      {"times with exponents jitter by their last digit",
       "0.0E+00,1\n1.1E-03,2\n2.0E-03,3\n2.9E-03,4\n4.0E-03,5\n", Format(D::Comma, 2, 1)},
      {"times in whole numbers and points", "5.,1\n6,2\n7.0,3\n8e0,4\n9.00e+0,5\n",
       Format(D::Comma, 2, 1)},
      {"time step below 1 ns", "0,1\n1e-10,2\n2e-10,3\n", Format(D::Comma, 2, 1)},
      {"time rounded to 1 ns", "0,1\n0.00000033333333,2\n0.00000066666667,3\n",
       Format(D::Comma, 2, 1)},
      {"time token shown in Shift-JIS", "0,1\n1,2\n1,3\n",
       Format(D::Comma, 2, 1, 0, false, TableEncoding::Cp932)},
      {"long time token cut off", "0,1\n1." + std::string(60, '0') + ",2\n1.0,3\n",
       Format(D::Comma, 2, 1)},
      {"more values than fit", "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n", Format(D::Comma, 1)},
      {"no data", "head\n\n", Format(D::Comma, 1, 0, 1)},
      {"empty", "", Format(D::Comma, 1)},
      {"time and value in one column", "0\n1\n2\n", Format(D::Comma, 1, 1)},
  };
  // Only the truncation case gets four slots, so its ten lines stop after four values; every other
  // case fits in 64.
  for (const IdentityCase& c : cases)
    ExpectAsReference(c.name, c.text, c.format,
                      std::string(c.name) == "more values than fit" ? 4 : 64);
}

TEST(TableReaderIdentity, LinesCutByTheReadBufferReadAsLineByLine) {
  // A line end of CR LF split between two pieces of the file, a line cut inside a number
  // and a lone CR as the last byte of a piece; then a time off its step near the end, whose
  // line and field the message finds by reading the file again.
  const std::string line = "0.000001,1.25\r\n";
  for (const std::size_t cut : {std::size_t{1}, std::size_t{7}, std::size_t{14}}) {
    std::string text = "time,volts\r\n";
    int i = 0;
    // Whole lines are added while one more still fits before the cut point, then spaces pad the
    // text to exactly cut bytes short of the piece end.
    while (text.size() + line.size() <= kReadBufferBytes - cut) {
      text += std::to_string(i++) + "e-6,1.25\r\n";
    }
    text.append(kReadBufferBytes - cut - text.size(), ' ');
    // The spaces lead this line's time field, which blanks around fields allow, so its time token
    // starts cut bytes before the piece end.
    text += std::to_string(i++) + "e-6,-2.5\r\n";
    // A thousand lines ending in a lone CR each, the last of them the final byte of the text.
    for (int k = 0; k < 1000; ++k) text += std::to_string(i++) + "e-6,0.5\r";
    ExpectAsReference("cut at " + std::to_string(cut), text, Format(TableDelimiter::Comma, 2, 1, 1),
                      200000);
    // Five steps ahead of the running time, so only this last line is off the step and the failure
    // names it.
    text += std::to_string(i + 5) + "e-6,3\r\n";
    ExpectAsReference("off the step, cut at " + std::to_string(cut), text,
                      Format(TableDelimiter::Comma, 2, 1, 1), 200000);
  }
}

TEST(TableReaderIdentity, DigitWeightsAreThePowersOfTen) {
  // Exponent-only fields sweep 1E-450 to 1E450, past underflow to 0 and overflow to infinity, and
  // fractions of 0 to 900 digits reach weights that pow also flushes to 0; each must equal pow bit
  // for bit.
  for (int k = -450; k <= 450; ++k) {
    const std::string field = "1E" + std::to_string(k);
    EXPECT_TRUE(SameBits(LastDigitWeight(field, false), std::pow(10.0, k))) << field;
    const std::string fraction = "2." + std::string(static_cast<std::size_t>(k + 450), '5');
    EXPECT_TRUE(SameBits(LastDigitWeight(fraction, false), std::pow(10.0, -(k + 450))))
        << fraction.size();
  }
}

}  // namespace
}  // namespace zel
