/*
 * Helpers for reading tables as text. They remove a UTF-8 byte-order mark, check bytes as UTF-8 or
 * convert them to UTF-8 for display, split text into lines and lines into fields, and read a field
 * as a number. They also find the power of ten of a number's last written digit. ParseTableNumber
 * tries std::from_chars first and hands anything it cannot read whole to ParseExternalNumber.
 * LastDigitExponent and PowerOfTen together give the rounding weight of a written value.
 * PowerOfTen keeps a static table that is built on its first call and shared by every caller.
 */
#include "import/TableText.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <system_error>

#include "import/ExternalTextParser.h"

namespace zel {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view field) {
  while (!field.empty() && IsBlank(field.front())) field.remove_prefix(1);
  while (!field.empty() && IsBlank(field.back())) field.remove_suffix(1);
  return field;
}

char DelimiterChar(TableDelimiter delimiter) {
  switch (delimiter) {
    case TableDelimiter::Tab:
      return '\t';
    case TableDelimiter::Semicolon:
      return ';';
    default:
      return ',';
  }
}

// 10 to the power k from a table made by std::pow itself (so every weight is the same),
// std::pow only beyond it: one call per time value would cost more than reading it.
double PowerOfTen(int k) {
  constexpr int kReach = 400;
  // Built once, on the first call. A static local is initialised safely across threads since
  // C++11. Slot i + kReach holds 10^i, so exponent -400 lands in slot 0.
  static const std::array<double, 2 * kReach + 1> table = [] {
    std::array<double, 2 * kReach + 1> powers{};
    for (int i = -kReach; i <= kReach; ++i) powers[i + kReach] = std::pow(10.0, i);
    return powers;
  }();
  return k < -kReach || k > kReach ? std::pow(10.0, k) : table[k + kReach];
}

std::size_t ByteOrderMarkLength(std::string_view bytes) {
  return bytes.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
}

bool IsValidUtf8(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    std::size_t extra = 0;
    uint32_t code = 0;
    // The lead byte sets how many continuation bytes follow: 110xxxxx takes one, 1110xxxx two and
    // 11110xxx three. A lone continuation byte (10xxxxxx) or a byte of 0xF8 or above is refused.
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      extra = 1;
      code = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2;
      code = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3;
      code = c & 0x07;
    } else {
      return false;
    }
    // The last continuation byte sits at i + extra, so that index must be below the size. A
    // two-byte lead as the final byte gives i + 1 == size and fails.
    if (i + extra >= bytes.size()) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(bytes[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      // Each continuation byte adds six bits. For example, C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
      code = (code << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and values beyond U+10FFFF are not UTF-8.
    static constexpr uint32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
    // kSmallest is indexed by the number of continuation bytes. C0 80 decodes to 0, which is below
    // 0x80, so this overlong form is refused.
    if (code < kSmallest[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
      return false;
    i += extra + 1;
  }
  return true;
}

std::string TextToUtf8(std::string_view bytes, TableEncoding encoding) {
  if (encoding == TableEncoding::Utf8) {
    if (IsValidUtf8(bytes)) return std::string(bytes);
    std::string out;
    // Invalid UTF-8 is not partly kept. Every byte of 0x80 or above becomes '?', so a multibyte
    // character turns into several.
    for (char c : bytes) out += static_cast<unsigned char>(c) < 0x80 ? c : '?';
    return out;
  }
  // Any encoding other than Utf8 is treated as CP932. If iconv cannot open that conversion, the
  // bytes come back unchanged.
  iconv_t cd = iconv_open("UTF-8", "CP932");
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(bytes);
  std::string out;
  // iconv takes a non-const char**. It moves in forward and lowers inLeft past whatever it
  // converts.
  char* in = const_cast<char*>(bytes.data());
  std::size_t inLeft = bytes.size();
  char buffer[256];
  while (inLeft > 0) {
    char* to = buffer;
    std::size_t toLeft = sizeof buffer;
    const std::size_t r = iconv(cd, &in, &inLeft, &to, &toLeft);
    // Output written before an error or a full buffer is kept on each pass. E2BIG only means the
    // 256-byte buffer filled, so the loop runs again with an empty one.
    out.append(buffer, static_cast<std::size_t>(to - buffer));
    if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {
      // A byte that starts no CP932 character: shown as "?", the rest goes on.
      out += '?';
      ++in;
      --inLeft;
    }
  }
  iconv_close(cd);
  return out;
}

std::vector<std::string_view> SplitLines(std::string_view text, bool complete) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // For example, "a\r\nb\rc" gives "a", "b" and "c". A cut-off "a\r" gives no lines, because the
    // CR's line is held back.
    if (text[i] != '\n' && text[i] != '\r') continue;
    // A CR at the very end of a cut-off text may be the first half of a CR LF.
    if (text[i] == '\r' && i + 1 == text.size() && !complete) return lines;
    lines.push_back(text.substr(start, i - start));
    // A CR followed by an LF counts as one line end, so CR LF makes no empty line.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  // Text that ends with a line end leaves start == size, so no empty last line is added.
  if (start < text.size() && complete) lines.push_back(text.substr(start));
  return lines;
}

std::vector<std::string_view> SplitFields(std::string_view line, TableDelimiter delimiter) {
  std::vector<std::string_view> fields;
  if (IsBlankLine(line)) return fields;
  if (delimiter == TableDelimiter::Space) {
    std::size_t i = 0;
    while (i < line.size()) {
      while (i < line.size() && IsBlank(line[i])) ++i;
      const std::size_t start = i;
      while (i < line.size() && !IsBlank(line[i])) ++i;
      if (i > start) fields.push_back(line.substr(start, i - start));
    }
    return fields;
  }
  const char mark = DelimiterChar(delimiter);
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = line.find(mark, start);
    // With npos, substr runs to the end of the line. A trailing delimiter therefore adds an empty
    // last field: "1,2," gives "1", "2" and "".
    fields.push_back(Trim(line.substr(start, end == std::string_view::npos ? end : end - start)));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return fields;
}

bool ParseTableNumber(std::string_view field, bool decimalComma, double& value) {
  // A field of digits, points, minus signs and E that the plain conversion reads whole is a
  // number of the data file's grammar with the same value (as in the external text reader);
  // everything else, refusals included, takes the full check below.
  if (!decimalComma && !field.empty() && std::all_of(field.begin(), field.end(), [](char c) {
        return (c >= '0' && c <= '9') || c == '.' || c == '-' || c == 'E' || c == 'e';
      })) {
    double plain = 0.0;
    const auto [ptr, ec] = std::from_chars(field.data(), field.data() + field.size(), plain,
                                           std::chars_format::general);
    // Partial reads fall through to ParseExternalNumber, which decides. For "1-2", from_chars
    // stops at the '-'; "." reads as no number at all.
    if (ec == std::errc() && ptr == field.data() + field.size()) {
      value = plain;
      return true;
    }
  }
  std::string token(field);
  if (decimalComma) {
    // With decimalComma, "1.5" is refused outright, while "1,5" becomes "1.5" before the external
    // parser sees it.
    if (token.find('.') != std::string::npos) return false;
    for (char& c : token)
      if (c == ',') c = '.';
  }
  return ParseExternalNumber(token, value);
}

int LastDigitExponent(std::string_view field, bool decimalComma) {
  const char mark = decimalComma ? ',' : '.';
  int fraction = 0;
  bool afterMark = false;
  std::size_t i = 0;
  // Digits are counted only after the decimal mark and only until an exponent letter, which ends
  // the loop with i at that letter.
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
    // The exponent stops growing once it reaches 1000, so it stays far from the limit of int.
    for (; k < field.size() && exponent < 1000; ++k) exponent = exponent * 10 + (field[k] - '0');
    if (negative) exponent = -exponent;
  }
  // For example, "1.2345E-03" has a fraction of 4 and an exponent of -3, giving -7. "120" gives 0,
  // because its trailing zeros count as written digits.
  return exponent - fraction;
}

double LastDigitWeight(std::string_view field, bool decimalComma) {
  return PowerOfTen(LastDigitExponent(field, decimalComma));
}

std::string ShortestDecimal(double value) {
  char text[32];
  // The shortest form of any double fits in the 32-byte buffer, so r.ptr marks its end.
  const auto r = std::to_chars(text, text + sizeof text, value);
  return std::string(text, r.ptr);
}

bool IsBlankLine(std::string_view line) {
  // An empty line counts as blank.
  for (char c : line)
    if (!IsBlank(c)) return false;
  return true;
}

}  // namespace zel
