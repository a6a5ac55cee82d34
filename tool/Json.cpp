/*
 * Produces the pieces of the tool's JSON output: string literals, numbers and objects. JsonString
 * walks the text byte by byte. It escapes ASCII where JSON needs it, copies each well-formed UTF-8
 * sequence whole after Utf8Length checks it, and writes the U+FFFD escape for any byte that starts
 * no valid sequence. JsonObject collects "key":value members in body_, and Text wraps them in
 * braces.
 */
#include "tool/Json.h"

#include <charconv>
#include <cmath>

namespace zel {

namespace {

// The length of the well-formed UTF-8 sequence at `at`, 0 when it is not one.
std::size_t Utf8Length(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  std::size_t length = 0;
  uint32_t code = 0;
  // Lead bytes 0xC0 and 0xC1 fall through to the else branch, because they could only begin
  // overlong two-byte forms. Continuation bytes 0x80–0xBF in lead position fall through the same
  // way.
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07;
  } else {
    return 0;
  }
  // A sequence cut short by the end of the text counts as invalid, so only its lead byte is
  // replaced.
  if (at + length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
    code = code << 6 | (byte(at + i) & 0x3F);
  }
  // Overlong forms, surrogates and values beyond U+10FFFF are not UTF-8.
  static constexpr uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  // Example: E0 80 80 decodes to 0, which is below kSmallest[3] = 0x800, so it is rejected as
  // overlong.
  if (code < kSmallest[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return 0;
  return length;
}

}  // namespace

std::string JsonString(std::string_view text) {
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80) {
      // A file name may hold any bytes; JSON text must be Unicode.
      const std::size_t length = Utf8Length(text, i);
      if (length == 0) {
        out += "\\ufffd";
      } else {
        out.append(text.substr(i, length));
        // The length is reduced by one because the loop's ++i steps past the last byte of the
        // sequence.
        i += length - 1;
      }
      continue;
    }
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (byte < 0x20) {
          static const char kHex[] = "0123456789abcdef";
          out += "\\u00";
          out += kHex[byte >> 4];
          out += kHex[byte & 15];
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

std::string ShortestReal(double value) {
  char buffer[32];
  // to_chars without a format writes the shortest text that reads back as the same double. It adds
  // no terminator, so the string ends at result.ptr.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string JsonNumber(double value) {
  // ShortestReal would give "nan" or "inf" here, which are not JSON numbers.
  return std::isfinite(value) ? ShortestReal(value) : "null";
}

std::string JsonNumber(int64_t value) {
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

JsonObject& JsonObject::Add(std::string_view key, const std::string& formattedValue) {
  // A comma goes only between members. Keys are not checked, so adding the same key twice writes
  // it twice.
  if (!body_.empty()) body_ += ",";
  body_ += JsonString(key) + ":" + formattedValue;
  return *this;
}

std::string OutputSettingsJson(const OutputSettings& s) {
  JsonObject json;
  // The braced int64_t conversion selects the integer overload of JsonNumber rather than the
  // double one.
  json.Add("startControl", JsonNumber(int64_t{s.startControl}))
      .Add("outputMode", JsonNumber(int64_t{s.outputMode}))
      .Add("triggerPolarity", JsonNumber(int64_t{s.triggerPolarity}))
      .Add("repeatCount", JsonNumber(int64_t{s.repeatCount}))
      .Add("outputRange", JsonNumber(int64_t{s.outputRange}));
  return json.Text();
}

}  // namespace zel
