#include "import/TableReader.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>

#include "base/Prefault.h"
#include "import/TableText.h"
#include "model/NumericText.h"

namespace zel {
namespace {

constexpr std::size_t kReadBufferBytes = 1 << 20;
// A field longer than this is shown cut off in a message.
constexpr std::size_t kShownTokenBytes = 40;

// Strips the byte-order mark off the first line.
std::string_view FirstLineText(std::string_view line, uint64_t number) {
  return number == 1 ? line.substr(ByteOrderMarkLength(line)) : line;
}

std::string Shown(std::string_view token, TableEncoding encoding) {
  std::string text = TextToUtf8(token.substr(0, kShownTokenBytes), encoding);
  if (token.size() > kShownTokenBytes) text += "…";
  return text;
}

std::string Place(const TableProblem& p) {
  return Int64ToText(static_cast<int64_t>(p.line)) + " 行目、" + Int64ToText(p.column) +
         " 列目：「" + p.token + "」";
}

// Finds the fields `first` and `second` (counting from 1; 0 asks for none) of a line that is
// not blank in place, as SplitFields would give them. Gives the number of fields up to the
// larger of the two: fewer when the line ends before it.
uint32_t FindFields(std::string_view line, TableDelimiter delimiter, uint32_t first,
                    uint32_t second, std::string_view& firstField, std::string_view& secondField) {
  const uint32_t last = std::max(first, second);
  const char* p = line.data();
  const char* const end = p + line.size();
  uint32_t index = 0;
  const auto take = [&](std::string_view field) {
    ++index;
    if (index == first) firstField = field;
    if (index == second) secondField = field;
    return index == last;
  };
  if (delimiter == TableDelimiter::Space) {
    while (p < end) {
      while (p < end && IsBlank(*p)) ++p;
      const char* start = p;
      while (p < end && !IsBlank(*p)) ++p;
      if (p > start && take(std::string_view(start, static_cast<std::size_t>(p - start))))
        return index;
    }
    return index;
  }
  const char mark = DelimiterChar(delimiter);
  for (;;) {
    const auto* at =
        static_cast<const char*>(std::memchr(p, mark, static_cast<std::size_t>(end - p)));
    const char* fieldEnd = at != nullptr ? at : end;
    if (take(Trim(std::string_view(p, static_cast<std::size_t>(fieldEnd - p))))) return index;
    if (at == nullptr) return index;
    p = at + 1;
  }
}

// The plain conversion of a number at p: where it ends, or null unless it gave a finite
// value. What it reads as a finite number is a minus sign, digits, a point and an exponent
// (with or without its sign), which the table grammar reads to the same value; the
// grammar is left for what it refuses (infinities, NaN, a leading plus, D exponents, and
// numbers out of range).
const char* PlainNumber(const char* p, const char* end, double& value) {
  const auto [ptr, ec] = std::from_chars(p, end, value, std::chars_format::general);
  return ec == std::errc() && std::isfinite(value) ? ptr : nullptr;
}

// The power of ten of the last written digit of a number the plain conversion read whole
// (-3 for "1.234", -7 for "1.2345E-03"), as LastDigitWeight finds it.
int DigitExponent(const char* start, const char* end) {
  // The exponent is found from the end and the point from the start: both are near them.
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  const char* k = end;
  while (k > start && digit(k[-1])) --k;
  const char* e = end;
  if (k - start >= 2 && (k[-1] == '+' || k[-1] == '-') && (k[-2] == 'e' || k[-2] == 'E'))
    e = k - 2;
  else if (k > start && (k[-1] == 'e' || k[-1] == 'E'))
    e = k - 1;
  const char* point = start;
  while (point < e && *point != '.') ++point;
  const int fraction = point < e ? static_cast<int>(e - point - 1) : 0;
  int exponent = 0;
  if (e < end) {
    const char* x = e + 1;
    const bool negative = *x == '-';
    if (*x == '+' || *x == '-') ++x;
    for (; x < end && exponent < 1000; ++x) exponent = exponent * 10 + (*x - '0');
    if (negative) exponent = -exponent;
  }
  return exponent - fraction;
}

// A digit's power of ten as kept for every time: beyond ±32767 its weight is 0 or infinity
// either way.
int16_t DigitExponentOf(int exponent) {
  return static_cast<int16_t>(std::clamp(exponent, -32768, 32767));
}

// A field as a number: the plain conversion first, the full grammar when that does not
// read the whole field.
bool ParseNumber(std::string_view field, bool decimalComma, double& value) {
  if (!decimalComma && !field.empty()) {
    const char* end = field.data() + field.size();
    double plain = 0.0;
    if (PlainNumber(field.data(), end, plain) == end) {
      value = plain;
      return true;
    }
  }
  return ParseTableNumber(field, decimalComma, value);
}

// Splits bytes read in pieces into lines at LF, CR LF or a lone CR, handing each to a
// reader without copying it; only a line cut by the end of a piece is put together.
class LineSplitter {
 public:
  explicit LineSplitter(TableColumnReader& reader) : reader_(reader) {}

  // False once the reader needs nothing more.
  bool Piece(const char* data, std::size_t size) {
    const char* p = data;
    const char* const end = data + size;
    if (afterCr_ && p < end && *p == '\n') ++p;
    afterCr_ = false;
    // A piece without CR (most files) needs only one search per line.
    const bool anyCr = std::memchr(p, '\r', static_cast<std::size_t>(end - p)) != nullptr;
    while (p < end) {
      // Most lines are read where they lie while their numbers are converted; the rest
      // are found first and read field by field.
      if (pending_.empty()) {
        p = reader_.PlainLines(p, end);
        if (p == end) break;
      }
      const std::size_t left = static_cast<std::size_t>(end - p);
      const auto* lf = static_cast<const char*>(std::memchr(p, '\n', left));
      const char* lineEnd = lf != nullptr ? lf : end;
      if (anyCr) {
        const auto* cr =
            static_cast<const char*>(std::memchr(p, '\r', static_cast<std::size_t>(lineEnd - p)));
        if (cr != nullptr) lineEnd = cr;
      }
      if (lineEnd == end) {
        pending_.append(p, left);
        return true;
      }
      if (!Hand(std::string_view(p, static_cast<std::size_t>(lineEnd - p)))) return false;
      p = lineEnd + 1;
      if (*lineEnd == '\r') {
        if (p == end)
          afterCr_ = true;
        else if (*p == '\n')
          ++p;
      }
    }
    return true;
  }
  // The end of the bytes: a last line without its end.
  void Finish() {
    if (!pending_.empty()) reader_.Line(pending_);
  }

 private:
  bool Hand(std::string_view line) {
    if (pending_.empty()) return reader_.Line(line);
    pending_.append(line);
    const bool more = reader_.Line(pending_);
    pending_.clear();
    return more;
  }

  TableColumnReader& reader_;
  std::string pending_;   // a line cut by the end of a piece
  bool afterCr_ = false;  // the last piece ended in CR, so an LF next belongs to it
};

}  // namespace

TableColumnReader::TableColumnReader(const TableFormat& format, std::span<double> values)
    : TableColumnReader(format, values, SIZE_MAX) {}

TableColumnReader::TableColumnReader(const TableFormat& format, std::span<double> values,
                                     std::size_t timeToShow)
    : format_(format), values_(values), timeToShow_(timeToShow) {
  // Room for a time per value from the start: no copy as they grow, and pages only where
  // times are written.
  if (format_.timeColumn > 0) {
    times_.reserve(values_.size());
    timeDigits_.reserve(values_.size());
  }
}

bool TableColumnReader::Fail(TableProblem::Kind kind, uint32_t column, std::string_view token) {
  result_.problem.kind = kind;
  result_.problem.line = line_;
  result_.problem.column = column;
  result_.problem.token = Shown(token, format_.encoding);
  done_ = true;
  return false;
}

bool TableColumnReader::Line(std::string_view line) {
  if (done_) return false;
  ++line_;
  line = FirstLineText(line, line_);
  if (line_ <= format_.skipLines || IsBlankLine(line)) return true;
  std::string_view t, v;
  const bool timed = format_.timeColumn > 0;
  const uint32_t fields =
      FindFields(line, format_.delimiter, format_.timeColumn, format_.column, t, v);
  double time = 0.0;
  if (timed) {
    if (fields < format_.timeColumn)
      return Fail(TableProblem::Kind::MissingField, format_.timeColumn, {});
    if (!ParseNumber(t, format_.decimalComma, time))
      return Fail(TableProblem::Kind::NotANumber, format_.timeColumn, t);
  }
  if (fields < format_.column) return Fail(TableProblem::Kind::MissingField, format_.column, {});
  double value = 0.0;
  if (!ParseNumber(v, format_.decimalComma, value))
    return Fail(TableProblem::Kind::NotANumber, format_.column, v);
  if (result_.count >= values_.size()) {
    result_.truncated = true;
    done_ = true;
    return false;
  }
  // A fresh buffer's pages are mapped a stretch at a time, as the values reach them, rather
  // than one fault each; a short table never gets past the first stretch.
  constexpr std::size_t kStretch = 8192;
  if (result_.count > 0 && result_.count % kStretch == 0)
    PrefaultForWriting(values_.data() + result_.count,
                       std::min(kStretch, values_.size() - result_.count) * sizeof(double));
  values_[result_.count++] = value;
  if (timed) {
    if (times_.size() == timeToShow_) {
      // Found again for a message: its line and the field as written.
      result_.problem.line = line_;
      result_.problem.token = Shown(t, format_.encoding);
      done_ = true;
      return false;
    }
    times_.push_back(time);
    timeDigits_.push_back(DigitExponentOf(LastDigitExponent(t, format_.decimalComma)));
  }
  return true;
}

const char* TableColumnReader::PlainLines(const char* p, const char* end) {
  // Only lines past the skipped ones and the first (which may start with a byte-order
  // mark), with the decimal point.
  if (format_.decimalComma) return p;
  const bool byBlanks = format_.delimiter == TableDelimiter::Space;
  const char mark = DelimiterChar(format_.delimiter);
  const bool timed = format_.timeColumn > 0;
  const uint32_t last = std::max(format_.column, format_.timeColumn);
  // The blanks a field's ends may hold; a tab is a delimiter of its own.
  const auto padding = [&](char c) { return c == ' ' || (c == '\t' && mark != '\t'); };
  const auto lineEnd = [](char c) { return c == '\n' || c == '\r'; };
  double time = 0.0, value = 0.0;
  const char* timeStart = nullptr;
  const char* timeEnd = nullptr;
  // The line at q as far as its end (LF or CR), its numbers in time and value; null when
  // Line must read it.
  const auto read = [&](const char* q) -> const char* {
    for (uint32_t field = 1;; ++field) {
      while (q < end && padding(*q)) ++q;
      if (field == format_.column || field == format_.timeColumn) {
        const char* start = q;
        double number = 0.0;
        q = PlainNumber(q, end, number);
        if (q == nullptr) return nullptr;
        if (field == format_.column) value = number;
        if (field == format_.timeColumn) {
          time = number;
          timeStart = start;
          timeEnd = q;
        }
        const char* afterNumber = q;
        while (q < end && padding(*q)) ++q;
        if (q == end) return nullptr;  // the line may go on in the next piece
        // The number must be the whole field.
        if (!lineEnd(*q) && !(byBlanks ? q > afterNumber : *q == mark)) return nullptr;
      } else {
        while (q < end && *q != mark && !lineEnd(*q) && !(byBlanks && padding(*q))) ++q;
        while (byBlanks && q < end && padding(*q)) ++q;
        if (q == end) return nullptr;
      }
      if (field == last) break;
      if (lineEnd(*q)) return nullptr;  // fewer fields than needed
      if (!byBlanks) ++q;
    }
    // The fields after the last one needed, to the line's end; a CR that ends the bytes may
    // be half of a CR LF.
    while (q < end && !lineEnd(*q)) ++q;
    return q == end || (*q == '\r' && q + 1 == end) ? nullptr : q;
  };
  constexpr std::size_t kStretch = 8192;
  while (p < end && !done_ && line_ >= std::max<uint64_t>(format_.skipLines, 1) &&
         result_.count < values_.size() && times_.size() != timeToShow_) {
    const char* q = read(p);
    if (q == nullptr) break;
    ++line_;
    if (result_.count > 0 && result_.count % kStretch == 0)
      PrefaultForWriting(values_.data() + result_.count,
                         std::min(kStretch, values_.size() - result_.count) * sizeof(double));
    values_[result_.count++] = value;
    if (timed) {
      times_.push_back(time);
      timeDigits_.push_back(DigitExponentOf(DigitExponent(timeStart, timeEnd)));
    }
    p = q + (*q == '\r' && q[1] == '\n' ? 2 : 1);
  }
  return p;
}

void TableColumnReader::CheckTimes() {
  const std::size_t n = times_.size();
  if (n < 2) return;
  // The line and the field are not kept for every time: the caller reads the table again up
  // to the time a message shows (TimeToShow).
  const auto failAt = [&](std::size_t i, TableProblem::Kind kind, double expected) {
    result_.problem.kind = kind;
    result_.problem.column = format_.timeColumn;
    result_.problem.expected = expected;
    problemTime_ = i;
  };
  for (std::size_t i = 1; i < n; ++i) {
    if (!(times_[i] > times_[i - 1])) return failAt(i, TableProblem::Kind::TimeNotRising, 0.0);
  }
  const double step = (times_[n - 1] - times_[0]) / static_cast<double>(n - 1);
  // Times are mostly written with one number of digits: the last weight is kept.
  int16_t lastDigit = 0;
  double lastWeight = PowerOfTen(0);
  const auto weightOf = [&](int16_t digit) {
    if (digit != lastDigit) {
      lastDigit = digit;
      lastWeight = PowerOfTen(digit);
    }
    return lastWeight;
  };
  for (std::size_t i = 1; i < n; ++i) {
    // Each time is known to within half its last written digit, so a difference may be
    // off the step by the two halves together, but never by half a step: that is a line
    // missing (or one too many) in times written just to the step's digits.
    const double magnitude = std::max(std::fabs(times_[i]), std::fabs(times_[i - 1]));
    const double weights = weightOf(timeDigits_[i]) + weightOf(timeDigits_[i - 1]);
    const double tolerance = std::min(0.5 * weights, 0.5 * step) + 8 * DBL_EPSILON * magnitude;
    if (std::fabs(times_[i] - times_[i - 1] - step) > tolerance)
      return failAt(i, TableProblem::Kind::TimeNotConstant, times_[i - 1] + step);
  }
  result_.stepSeconds = step;
  result_.samplingTime = SecondsToSamplingTime(step, result_.samplingRounded);
  if (result_.samplingTime < 1) {
    result_.problem.kind = TableProblem::Kind::TimeStepTooSmall;
    result_.problem.column = format_.timeColumn;
  }
}

TableReadResult TableColumnReader::Finish() {
  if (result_.problem.kind == TableProblem::Kind::None) {
    if (result_.count == 0) {
      result_.problem.kind = TableProblem::Kind::NoData;
      result_.problem.line = line_;
    } else {
      CheckTimes();
    }
  }
  result_.loaded = result_.problem.kind == TableProblem::Kind::None;
  if (!result_.loaded) result_.count = 0;
  return result_;
}

std::optional<std::size_t> TableColumnReader::TimeToShow() const {
  return problemTime_;
}

void TableColumnReader::ShowTime(TableReadResult& result, const TableColumnReader& again) {
  result.problem.line = again.result_.problem.line;
  result.problem.token = again.result_.problem.token;
}

namespace {

// Reads a table through a splitter fed by `feed` (which hands every piece of the bytes to
// it and gives false when reading failed), and reads it again up to a time a message shows.
template <typename Feed>
TableReadResult ReadTable(const TableFormat& format, std::span<double> values, Feed feed) {
  TableColumnReader reader(format, values);
  LineSplitter lines(reader);
  TableReadResult failed;
  failed.problem.kind = TableProblem::Kind::ReadFailed;
  if (!feed(lines)) return failed;
  TableReadResult result = reader.Finish();
  if (const std::optional<std::size_t> time = reader.TimeToShow()) {
    TableColumnReader again(format, values, *time);
    LineSplitter againLines(again);
    if (!feed(againLines)) return failed;
    TableColumnReader::ShowTime(result, again);
  }
  return result;
}

}  // namespace

TableReadResult ReadTableText(std::string_view text, const TableFormat& format,
                              std::span<double> values) {
  return ReadTable(format, values, [&](LineSplitter& lines) {
    if (lines.Piece(text.data(), text.size())) lines.Finish();
    return true;
  });
}

TableReadResult ReadTableFile(const std::filesystem::path& path, const TableFormat& format,
                              std::span<double> values) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    TableReadResult failed;
    failed.problem.kind = TableProblem::Kind::OpenFailed;
    return failed;
  }
  const auto buffer = std::make_unique_for_overwrite<char[]>(kReadBufferBytes);
  TableReadResult result = ReadTable(format, values, [&](LineSplitter& lines) {
    if (::lseek(fd, 0, SEEK_SET) != 0) return false;
    for (;;) {
      const ssize_t n = ::read(fd, buffer.get(), kReadBufferBytes);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return false;
      if (n == 0) break;
      if (!lines.Piece(buffer.get(), static_cast<std::size_t>(n))) return true;
    }
    lines.Finish();
    return true;
  });
  ::close(fd);
  return result;
}

int64_t SecondsToSamplingTime(double seconds, bool& rounded) {
  const double ns = seconds * 1e9;
  if (!(ns < 9.0e18)) {
    rounded = false;
    return 0;
  }
  const int64_t whole = std::llround(ns);
  // Times written in decimal seconds carry the doubles' rounding; only a change beyond it
  // counts.
  rounded = std::fabs(ns - static_cast<double>(whole)) > 1e-6 * std::max(1.0, std::fabs(ns));
  return whole;
}

std::string TableProblemText(const TableProblem& p) {
  const std::string stop = "\n\n読み込みを中止しました。";
  switch (p.kind) {
    case TableProblem::Kind::None:
      return {};
    case TableProblem::Kind::OpenFailed:
      return "ファイルオープンエラーです。";
    case TableProblem::Kind::ReadFailed:
      return "ファイル読み込みエラーです。";
    case TableProblem::Kind::NotANumber:
      return "無効なデータが含まれています。（" + Place(p) + "）" + stop;
    case TableProblem::Kind::MissingField:
      return "無効なデータが含まれています。（" + Int64ToText(static_cast<int64_t>(p.line)) +
             " 行目に " + Int64ToText(p.column) + " 列目がありません）" + stop;
    case TableProblem::Kind::NoData:
      return "読み込む数値がありません。";
    case TableProblem::Kind::TimeNotRising:
      return "時間が増えていません。（" + Place(p) + "）" + stop;
    case TableProblem::Kind::TimeNotConstant:
      return "時間の間隔が一定ではありません。（" + Place(p) + "、一定の間隔なら " +
             ShortestDecimal(p.expected) + "）" + stop;
    case TableProblem::Kind::TimeStepTooSmall:
      return "時間の間隔が 1 nS より短くなっています。" + stop;
  }
  return {};
}

}  // namespace zel
