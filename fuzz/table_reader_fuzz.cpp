// The table import's detection and column reader on arbitrary text. Detection must propose a
// format the reader can take; the reader, over the text in memory and over a file through
// its buffer, must give what an independent reading of the same bytes gives: lines end at LF,
// CR LF or a lone CR, a byte-order mark opens the first line, the skipped lines and lines of
// blanks and tabs hold nothing, fields part at the delimiter (trimmed of blanks) or at runs
// of blanks, and each field's number is the data file's grammar (fuzzed on its own by the
// external_text target). The first input byte picks the value column and the buffer size.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "import/TableDetect.h"
#include "import/TableReader.h"
#include "import/TableText.h"

namespace {

using zel::fuzz::Require;
using namespace zel;

bool Blank(char c) {
  return c == ' ' || c == '\t';
}

std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  std::string line;
  bool open = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n' || c == '\r') {
      lines.push_back(line);
      line.clear();
      open = false;
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line += c;
      open = true;
    }
  }
  if (open) lines.push_back(line);
  return lines;
}

std::vector<std::string> Fields(const std::string& line, TableDelimiter delimiter) {
  std::vector<std::string> fields;
  if (delimiter == TableDelimiter::Space) {
    std::string field;
    for (char c : line + ' ') {
      if (!Blank(c)) {
        field += c;
      } else if (!field.empty()) {
        fields.push_back(field);
        field.clear();
      }
    }
    return fields;
  }
  const char mark = delimiter == TableDelimiter::Comma ? ','
                    : delimiter == TableDelimiter::Tab ? '\t'
                                                       : ';';
  std::string field;
  for (std::size_t i = 0; i <= line.size(); ++i) {
    if (i < line.size() && line[i] != mark) {
      field += line[i];
      continue;
    }
    std::size_t a = 0, b = field.size();
    while (a < b && Blank(field[a])) ++a;
    while (b > a && Blank(field[b - 1])) --b;
    fields.push_back(field.substr(a, b - a));
    field.clear();
  }
  return fields;
}

struct Expected {
  std::vector<double> values;
  TableProblem::Kind problem = TableProblem::Kind::None;
  uint64_t line = 0;
  uint32_t column = 0;
  bool truncated = false;
};

Expected ReadIndependently(std::string_view text, const TableFormat& format, std::size_t room) {
  Expected e;
  std::vector<std::string> lines = Lines(text);
  if (!lines.empty() && lines[0].compare(0, 3, "\xEF\xBB\xBF") == 0) lines[0].erase(0, 3);
  for (std::size_t i = format.skipLines; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    bool blank = true;
    for (char c : line) blank = blank && Blank(c);
    if (blank) continue;
    const std::vector<std::string> fields = Fields(line, format.delimiter);
    double value = 0;
    if (fields.size() < format.column ||
        !ParseTableNumber(fields[format.column - 1], format.decimalComma, value)) {
      e.problem = fields.size() < format.column ? TableProblem::Kind::MissingField
                                                : TableProblem::Kind::NotANumber;
      e.line = i + 1;
      e.column = format.column;
      e.values.clear();
      return e;
    }
    if (e.values.size() == room) {
      e.truncated = true;
      return e;
    }
    e.values.push_back(value);
  }
  if (e.values.empty()) e.problem = TableProblem::Kind::NoData;
  return e;
}

void Check(const TableReadResult& r, std::span<const double> values, const Expected& e) {
  Require(r.problem.kind == e.problem);
  Require(r.loaded == (e.problem == TableProblem::Kind::None));
  if (e.problem == TableProblem::Kind::NotANumber ||
      e.problem == TableProblem::Kind::MissingField) {
    Require(r.problem.line == e.line);
    Require(r.problem.column == e.column);
  }
  if (!r.loaded) return;
  Require(r.truncated == e.truncated);
  Require(r.count == e.values.size());
  for (std::size_t i = 0; i < e.values.size(); ++i) {
    // Bit for bit: NaN cannot come out of the grammar, and -0 must stay -0.
    Require(std::memcmp(&values[i], &e.values[i], sizeof(double)) == 0);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  const TableDetection detected = DetectTableFormat(text, true);
  // A proposal the reader can take: columns from 1, a decimal comma only beside another
  // delimiter.
  Require(detected.format.column >= 1);
  Require(!(detected.format.decimalComma && detected.format.delimiter == TableDelimiter::Comma));
  Require(detected.format.timeColumn != detected.format.column);
  if (detected.decimalCommaLikely) Require(detected.format.decimalComma);

  TableFormat format = detected.format;
  format.timeColumn = 0;
  format.column = 1 + data[0] % 4;
  const std::size_t room = 1 + (data[0] >> 2) % 64;
  std::vector<double> values(room);
  const Expected expected = ReadIndependently(text, format, room);
  Check(ReadTableText(text, format, values), values, expected);

  const std::filesystem::path file = zel::fuzz::ScratchFolder() / "table.txt";
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  std::vector<double> fromFile(room);
  Check(ReadTableFile(file, format, fromFile), fromFile, expected);
  return 0;
}
