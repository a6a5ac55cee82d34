#include "model/NumericText.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <system_error>

namespace zel {

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The decimal power of the leading digit of a mantissa ("12.5" is 1, "0.03" is -2), for
// telling overflow from underflow when the conversion reports a value out of range. The
// mantissa holds a nonzero digit.
int64_t LeadingPower(const std::string& mantissa) {
  std::size_t point = mantissa.find('.');
  std::size_t integerEnd = point == std::string::npos ? mantissa.size() : point;
  std::size_t first = mantissa.find_first_of("123456789");
  if (first < integerEnd) return static_cast<int64_t>(integerEnd - first) - 1;
  return -static_cast<int64_t>(first - point);
}

}  // namespace

std::string NormalizeNumericText(const std::string& text) {
  std::string s = text;
  if (!s.empty() && s.back() == '.') s += '0';
  if (!s.empty() && s.front() == '.') {
    s.insert(0, "0");
  } else if (s.size() >= 2 && s[0] == '-' && s[1] == '.') {
    s.insert(1, "0");
  }
  return s;
}

bool IsNumericText(const std::string& text, bool minusAllowed, bool pointAllowed) {
  if (text.empty()) return false;
  for (char c : text) {
    if (IsDigit(c)) continue;
    if (c == '-' && minusAllowed) continue;
    if (c == '.' && pointAllowed) continue;
    return false;
  }
  auto minusCount = std::count(text.begin(), text.end(), '-');
  if (minusAllowed && minusCount > 0) {
    if (minusCount > 1 || text.front() != '-') return false;
  }
  auto pointCount = std::count(text.begin(), text.end(), '.');
  if (pointAllowed && pointCount > 0) {
    std::size_t at = text.find('.');
    if (pointCount > 1 || at == 0 || (minusCount > 0 && at == 1) || at == text.size() - 1) {
      return false;
    }
  }
  return text.size() > static_cast<std::size_t>(minusCount + pointCount);
}

bool TextToReal(const std::string& text, double& value) {
  std::string s = text;
  std::transform(s.begin(), s.end(), s.begin(), [](char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  });
  std::size_t letter = s.find('E');
  if (letter == std::string::npos) letter = s.find('D');
  // Completing a lone point would turn "." into 0; a mantissa needs a digit typed.
  if (s.find_first_of("0123456789") >= std::min(letter, s.size())) return false;

  std::string mantissa;
  int64_t exponent = 0;
  if (letter != std::string::npos) {
    mantissa = NormalizeNumericText(s.substr(0, letter));
    std::string exponentText = s.substr(letter + 1);
    if (!IsNumericText(mantissa, true, true) || !IsNumericText(exponentText, true, false)) {
      return false;
    }
    exponent = TextToInt64(exponentText);
    // The conversion below knows only E.
    s = mantissa + 'E' + exponentText;
  } else {
    mantissa = s = NormalizeNumericText(s);
    if (!IsNumericText(s, true, true)) return false;
  }

  double parsed = 0.0;
  const char* end = s.data() + s.size();
  auto [ptr, ec] = std::from_chars(s.data(), end, parsed, std::chars_format::general);
  if (ptr != end) return false;
  if (ec == std::errc::result_out_of_range) {
    // Out of range is beyond the largest double (refused) or below the smallest (zero):
    // the decimal power of the value tells which. The exponent may have saturated.
    bool zeroMantissa = mantissa.find_first_of("123456789") == std::string::npos;
    if (!zeroMantissa && exponent >= -LeadingPower(mantissa)) return false;
    value = mantissa.front() == '-' ? -0.0 : 0.0;
    return true;
  }
  if (ec != std::errc()) return false;
  value = parsed;
  return true;
}

std::string RealToText(double value) {
  // Wide enough for the largest double with three decimals.
  char buffer[400];
  auto [ptr, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 3);
  if (ec != std::errc()) return {};
  return std::string(buffer, ptr);
}

bool TextToCount(const std::string& text, uint32_t& count) {
  std::string s = NormalizeNumericText(text);
  if (!IsNumericText(s, false, false)) return false;
  uint32_t parsed = 0;
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), parsed);
  // An overflowing text and the overflow value itself are both refused.
  if (ec != std::errc() || ptr != s.data() + s.size()) return false;
  if (parsed == std::numeric_limits<uint32_t>::max()) return false;
  count = parsed;
  return true;
}

std::string CountToText(uint32_t count) {
  return std::to_string(count);
}

std::string Int64ToText(int64_t value) {
  return std::to_string(value);
}

int64_t TextToInt64(const std::string& text) {
  std::size_t i = 0;
  auto isSpace = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  while (i < text.size() && isSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  // Accumulate as a negative number: its range includes the smallest int64.
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  int64_t value = 0;
  bool saturated = false;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    int digit = text[i] - '0';
    if (saturated) continue;
    if (value < (kMin + digit) / 10) {
      saturated = true;
    } else {
      value = value * 10 - digit;
    }
  }
  if (saturated) return negative ? kMin : std::numeric_limits<int64_t>::max();
  if (negative) return value;
  return value == kMin ? std::numeric_limits<int64_t>::max() : -value;
}

}  // namespace zel
