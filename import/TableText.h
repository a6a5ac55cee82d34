#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "import/TableFormat.h"

namespace zel {

// The three bytes of a UTF-8 byte-order mark at the start of `bytes`, or 0.
std::size_t ByteOrderMarkLength(std::string_view bytes);
bool IsValidUtf8(std::string_view bytes);
// Text in the given encoding as UTF-8 for showing; bytes that do not convert become "?".
std::string TextToUtf8(std::string_view bytes, TableEncoding encoding);

// Splits text into lines at LF, CR LF or a lone CR. The last line may lack its end; an
// empty input has no lines. When `complete` is false the text was cut off, and a last
// line without an end is left out.
std::vector<std::string_view> SplitLines(std::string_view text, bool complete = true);

// The fields of one line. With Space, runs of blanks and tabs separate fields and there
// are no empty ones; otherwise every delimiter ends a field (so empty fields count) and
// blanks around a field are dropped. A blank line has no fields.
std::vector<std::string_view> SplitFields(std::string_view line, TableDelimiter delimiter);

// A field as a number: the external data file's number syntax (sign, digits, point,
// exponent E/e/D/d); with decimalComma the mark is "," and a "." is refused.
bool ParseTableNumber(std::string_view field, bool decimalComma, double& value);
// The weight of the last written digit of a number field (1E-3 for "1.234", 1E-7 for
// "1.2345E-03"): the field rounds the true value to within half of it.
double LastDigitWeight(std::string_view field, bool decimalComma);
// The power of ten of that digit (-3 for "1.234").
int LastDigitExponent(std::string_view field, bool decimalComma);
// 10 to the power k, as std::pow gives it.
double PowerOfTen(int k);

// The shortest decimal that reads back as the same double ("0.001", "1e-07").
std::string ShortestDecimal(double value);

// Whether a line holds nothing but blanks.
bool IsBlankLine(std::string_view line);
// A blank or a tab, the characters trimmed around a field.
bool IsBlank(char c);
// The field without the blanks around it.
std::string_view Trim(std::string_view field);
// The character that ends a field (',' for Space too, which splits on blanks instead).
char DelimiterChar(TableDelimiter delimiter);

}  // namespace zel
