#include "import/TableDetect.h"

#include "import/TableText.h"

namespace zel {
namespace {

// Detection looks at no more lines than this.
constexpr std::size_t kDetectLines = 1000;
// A block of numbers starts where this many lines in a row (or all that are left) read as
// numbers with the same number of fields: one stray numeric line in a header does not.
constexpr int kBlockLines = 3;

// The number of fields when every field of the line reads as a number, else 0.
uint32_t NumericFields(std::string_view line, TableDelimiter delimiter, bool decimalComma) {
  const std::vector<std::string_view> fields = SplitFields(line, delimiter);
  double value = 0.0;
  for (std::string_view field : fields)
    if (!ParseTableNumber(field, decimalComma, value)) return 0;
  return static_cast<uint32_t>(fields.size());
}

struct Candidate {
  TableDelimiter delimiter;
  bool decimalComma;
  std::size_t start = 0;    // first line of numbers
  uint32_t fields = 0;      // their field count
  std::size_t numbers = 0;  // lines from start on that read as numbers with that count
};

// Finds the block of numbers under one delimiter and decimal mark.
Candidate Evaluate(const std::vector<std::string_view>& lines, TableDelimiter delimiter,
                   bool decimalComma, std::optional<uint32_t> skip) {
  Candidate c{delimiter, decimalComma};
  std::vector<uint32_t> counts(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i)
    counts[i] = NumericFields(lines[i], delimiter, decimalComma);
  const auto blockAt = [&](std::size_t i) {
    if (counts[i] == 0) return false;
    int seen = 1;
    for (std::size_t k = i + 1; k < lines.size() && seen < kBlockLines; ++k) {
      if (IsBlankLine(lines[k])) continue;
      if (counts[k] != counts[i]) return false;
      ++seen;
    }
    return true;
  };
  // With the lines to skip given, the first block after them still gives the field count.
  std::size_t start = skip.value_or(0);
  while (start < lines.size() && !blockAt(start)) ++start;
  if (start >= lines.size()) {
    if (skip) c.start = *skip;
    return c;
  }
  c.start = start;
  c.fields = counts[start];
  for (std::size_t i = start; i < lines.size(); ++i)
    if (counts[i] == c.fields) ++c.numbers;
  if (skip) c.start = *skip;
  return c;
}

// The first column rises by a steady step over the block (within its written digits).
bool LooksLikeTimes(const std::vector<std::string_view>& lines, const Candidate& c) {
  std::vector<double> times;
  for (std::size_t i = c.start; i < lines.size(); ++i) {
    const std::vector<std::string_view> fields = SplitFields(lines[i], c.delimiter);
    double t = 0.0;
    if (fields.empty()) continue;
    if (!ParseTableNumber(fields[0], c.decimalComma, t)) break;
    times.push_back(t);
  }
  if (times.size() < 2) return false;
  const double step = (times.back() - times.front()) / static_cast<double>(times.size() - 1);
  if (!(step > 0)) return false;
  for (std::size_t i = 1; i < times.size(); ++i) {
    const double dt = times[i] - times[i - 1];
    if (dt <= 0 || dt > 2 * step) return false;
  }
  return true;
}

bool IsDigitRun(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// "1,25" or "-0,125": an integer, one comma and digits only.
bool IntegerCommaDigits(std::string_view line) {
  const std::size_t first = line.find_first_not_of(" \t");
  const std::size_t last = line.find_last_not_of(" \t");
  if (first == std::string_view::npos) return false;
  line = line.substr(first, last - first + 1);
  const std::size_t comma = line.find(',');
  if (comma == std::string_view::npos) return false;
  std::string_view whole = line.substr(0, comma);
  if (!whole.empty() && (whole.front() == '-' || whole.front() == '+')) whole.remove_prefix(1);
  return IsDigitRun(whole) && IsDigitRun(line.substr(comma + 1));
}

bool LooksLikeDecimalCommas(const std::vector<std::string_view>& lines, const Candidate& c) {
  if (c.delimiter != TableDelimiter::Comma || c.decimalComma || c.fields != 2) return false;
  std::size_t seen = 0;
  for (std::string_view line : lines) {
    // Headers and other lines that are not two numbers say nothing about the mark.
    if (NumericFields(line, TableDelimiter::Comma, false) != 2) continue;
    if (!IntegerCommaDigits(line)) return false;
    ++seen;
  }
  return seen > 0;
}

}  // namespace

TableEncoding DetectEncoding(std::string_view head, bool complete) {
  if (ByteOrderMarkLength(head) > 0) return TableEncoding::Utf8;
  // A cut-off head may end inside a character.
  for (std::size_t cut = 0; cut <= (complete ? 0u : 3u) && cut <= head.size(); ++cut)
    if (IsValidUtf8(head.substr(0, head.size() - cut))) return TableEncoding::Utf8;
  return TableEncoding::Cp932;
}

TableDetection DetectTableFormat(std::string_view head, bool complete, const TableHints& hints) {
  TableDetection d;
  d.format.encoding = DetectEncoding(head, complete);
  std::vector<std::string_view> lines =
      SplitLines(head.substr(ByteOrderMarkLength(head)), complete);
  if (lines.size() > kDetectLines) lines.resize(kDetectLines);

  std::optional<Candidate> best;
  for (TableDelimiter delimiter : kTableDelimiters) {
    if (hints.delimiter && *hints.delimiter != delimiter) continue;
    for (bool decimalComma : {false, true}) {
      if (hints.decimalComma && *hints.decimalComma != decimalComma) continue;
      // A comma cannot be both the delimiter and the decimal mark.
      if (decimalComma && delimiter == TableDelimiter::Comma) continue;
      const Candidate c = Evaluate(lines, delimiter, decimalComma, hints.skipLines);
      // The earlier candidate wins a tie: comma before tab, semicolon and space, the point
      // before the comma.
      if (!best || c.numbers > best->numbers) best = c;
    }
  }
  if (!best) {
    // A comma delimiter with a decimal comma: the one combination that cannot be.
    best = Candidate{TableDelimiter::Semicolon, true};
  }
  d.decimalCommaLikely = LooksLikeDecimalCommas(lines, *best);
  if (d.decimalCommaLikely && !hints.delimiter && hints.decimalComma.value_or(true)) {
    // One number per line, whichever delimiter: the first that reads as many lines.
    for (TableDelimiter delimiter : kTableDelimiters) {
      if (delimiter == TableDelimiter::Comma) continue;
      const Candidate c = Evaluate(lines, delimiter, true, hints.skipLines);
      if (c.numbers >= best->numbers && c.fields == 1) {
        best = c;
        break;
      }
    }
  }
  d.format.delimiter = best->delimiter;
  d.format.decimalComma = best->decimalComma;
  d.format.skipLines = static_cast<uint32_t>(hints.skipLines.value_or(best->start));
  d.fieldCount = best->numbers > 0 ? best->fields : 0;
  if (d.fieldCount >= 2 && LooksLikeTimes(lines, *best)) {
    d.format.timeColumn = 1;
    d.format.column = 2;
  }
  if (best->numbers > 0 && best->start > 0) {
    const std::vector<std::string_view> header =
        SplitFields(lines[best->start - 1], best->delimiter);
    if (header.size() == d.fieldCount)
      for (std::string_view name : header)
        d.columnNames.push_back(TextToUtf8(name, d.format.encoding));
  }
  return d;
}

}  // namespace zel
