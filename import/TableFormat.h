#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zel {

// How the fields of a line are separated. Space means runs of blanks and tabs.
enum class TableDelimiter : uint8_t { Comma, Tab, Semicolon, Space };
// UTF-8 (a byte-order mark is skipped either way) or Windows Shift-JIS (code page 932).
enum class TableEncoding : uint8_t { Utf8, Cp932 };

// How to read one column of a table of numbers: lines of metadata and headers to skip, the
// field delimiter, the decimal mark, the encoding of the text around the numbers, the
// column of the values and an optional column of times in seconds. Columns count from 1;
// a time column of 0 means none.
struct TableFormat {
  uint32_t skipLines = 0;
  TableDelimiter delimiter = TableDelimiter::Comma;
  bool decimalComma = false;
  TableEncoding encoding = TableEncoding::Utf8;
  uint32_t column = 1;
  uint32_t timeColumn = 0;

  bool operator==(const TableFormat&) const = default;
};

inline constexpr TableDelimiter kTableDelimiters[] = {
    TableDelimiter::Comma, TableDelimiter::Tab, TableDelimiter::Semicolon, TableDelimiter::Space};

// "comma", "tab", "semicolon", "space": the names the command line uses.
std::string_view DelimiterName(TableDelimiter delimiter);
bool DelimiterFromName(std::string_view name, TableDelimiter& delimiter);

}  // namespace zel
