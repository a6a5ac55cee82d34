#include "import/TableReader.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <memory>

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

}  // namespace

TableColumnReader::TableColumnReader(const TableFormat& format, std::span<double> values)
    : format_(format), values_(values) {}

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
  const std::vector<std::string_view> fields = SplitFields(line, format_.delimiter);
  double time = 0.0;
  if (format_.timeColumn > 0) {
    if (fields.size() < format_.timeColumn)
      return Fail(TableProblem::Kind::MissingField, format_.timeColumn, {});
    const std::string_view t = fields[format_.timeColumn - 1];
    if (!ParseTableNumber(t, format_.decimalComma, time))
      return Fail(TableProblem::Kind::NotANumber, format_.timeColumn, t);
  }
  if (fields.size() < format_.column)
    return Fail(TableProblem::Kind::MissingField, format_.column, {});
  const std::string_view v = fields[format_.column - 1];
  double value = 0.0;
  if (!ParseTableNumber(v, format_.decimalComma, value))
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
  if (format_.timeColumn > 0) {
    const std::string_view t = fields[format_.timeColumn - 1];
    times_.push_back(time);
    timeWeights_.push_back(LastDigitWeight(t, format_.decimalComma));
    timeLines_.push_back(line_);
    timeTokens_.emplace_back(t);
  }
  return true;
}

void TableColumnReader::CheckTimes() {
  const std::size_t n = times_.size();
  if (n < 2) return;
  const auto failAt = [&](std::size_t i, TableProblem::Kind kind, double expected) {
    result_.problem.kind = kind;
    result_.problem.line = timeLines_[i];
    result_.problem.column = format_.timeColumn;
    result_.problem.token = Shown(timeTokens_[i], format_.encoding);
    result_.problem.expected = expected;
  };
  for (std::size_t i = 1; i < n; ++i) {
    if (!(times_[i] > times_[i - 1])) return failAt(i, TableProblem::Kind::TimeNotRising, 0.0);
  }
  const double step = (times_[n - 1] - times_[0]) / static_cast<double>(n - 1);
  for (std::size_t i = 1; i < n; ++i) {
    // Each time is known to within half its last written digit, so a difference may be
    // off the step by the two halves together, but never by half a step: that is a line
    // missing (or one too many) in times written just to the step's digits.
    const double magnitude = std::max(std::fabs(times_[i]), std::fabs(times_[i - 1]));
    const double tolerance = std::min(0.5 * (timeWeights_[i] + timeWeights_[i - 1]), 0.5 * step) +
                             8 * DBL_EPSILON * magnitude;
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

TableReadResult ReadTableText(std::string_view text, const TableFormat& format,
                              std::span<double> values) {
  TableColumnReader reader(format, values);
  for (std::string_view line : SplitLines(text))
    if (!reader.Line(line)) break;
  return reader.Finish();
}

TableReadResult ReadTableFile(const std::filesystem::path& path, const TableFormat& format,
                              std::span<double> values) {
  TableReadResult failed;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    failed.problem.kind = TableProblem::Kind::OpenFailed;
    return failed;
  }
  TableColumnReader reader(format, values);
  const auto buffer = std::make_unique_for_overwrite<char[]>(kReadBufferBytes);
  std::string pending;   // a line cut by the end of the buffer
  bool afterCr = false;  // the last line ended in CR, so an LF next belongs to it
  bool more = true;
  for (;;) {
    ssize_t n = ::read(fd, buffer.get(), kReadBufferBytes);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      failed.problem.kind = TableProblem::Kind::ReadFailed;
      return failed;
    }
    if (n == 0) break;
    std::size_t start = 0;
    for (std::size_t i = 0; i < static_cast<std::size_t>(n) && more; ++i) {
      const char c = buffer[i];
      if (c != '\n' && c != '\r') {
        afterCr = false;
        continue;
      }
      if (c == '\n' && afterCr && i == start) {
        afterCr = false;
        start = i + 1;
        continue;
      }
      pending.append(buffer.get() + start, i - start);
      more = reader.Line(pending);
      pending.clear();
      afterCr = c == '\r';
      start = i + 1;
    }
    if (!more) break;
    pending.append(buffer.get() + start, static_cast<std::size_t>(n) - start);
  }
  ::close(fd);
  if (more && !pending.empty()) reader.Line(pending);
  return reader.Finish();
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
