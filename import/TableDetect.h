#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "import/TableFormat.h"

namespace zel {

// What the user has already chosen; detection decides only the rest.
struct TableHints {
  std::optional<uint32_t> skipLines;
  std::optional<TableDelimiter> delimiter;
  std::optional<bool> decimalComma;
};

// What the head of a table file suggests.
// format: lines to skip up to the first line of numbers, delimiter and decimal mark under
// which the most lines read as numbers, the encoding (UTF-8 when the text is valid UTF-8,
// else CP932), and the columns: with one field per line, that field; with several, the
// first column as times when it rises steadily and the next one as values.
// fieldCount: fields of the first line of numbers (0 when no line reads as numbers).
// columnNames: the header line's fields (UTF-8) when the line before the numbers has as
// many fields as they do, else empty.
// decimalCommaLikely: every line of numbers is an integer, a comma and digits ("1,25",
// "-0,125"), which is how one number with a decimal comma is written. Detection then reads
// the comma as the decimal mark unless the hints fix the delimiter or the mark.
struct TableDetection {
  TableFormat format;
  uint32_t fieldCount = 0;
  std::vector<std::string> columnNames;
  bool decimalCommaLikely = false;
};

// Looks at the first lines of `head` (a file's first bytes; complete when it is the whole
// file).
TableDetection DetectTableFormat(std::string_view head, bool complete,
                                 const TableHints& hints = {});

// The encoding the bytes are most likely in, looking past a byte-order mark.
TableEncoding DetectEncoding(std::string_view head, bool complete);

}  // namespace zel
