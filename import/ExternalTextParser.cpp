#include "import/ExternalTextParser.h"

#include <array>
#include <charconv>
#include <system_error>

#include "model/NumericText.h"

namespace zel {
namespace {

// No number needs more characters than this (a subnormal written out in full has under
// 800); a longer run of number characters is refused instead of being collected without
// bound from a huge damaged file.
constexpr std::size_t kMaxTokenChars = 4096;

enum class ByteKind { Separator, NumberPart, Other };

constexpr ByteKind KindOf(char c) {
  switch (c) {
    case '\t':
    case '\n':
    case '\r':
    case ' ':
    case ',':
    case ';':
      return ByteKind::Separator;
    case '+':
    case '-':
    case '.':
    case 'D':
    case 'E':
    case 'd':
    case 'e':
      return ByteKind::NumberPart;
    default:
      return (c >= '0' && c <= '9') ? ByteKind::NumberPart : ByteKind::Other;
  }
}

// Every byte's kind looked up at once: the reader asks for it once per byte of the file.
constexpr std::array<ByteKind, 256> kByteKinds = [] {
  std::array<ByteKind, 256> kinds{};
  for (int b = 0; b < 256; ++b) kinds[b] = KindOf(static_cast<char>(b));
  return kinds;
}();

ByteKind Classify(char c) {
  return kByteKinds[static_cast<unsigned char>(c)];
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

bool ParseExternalNumber(const std::string& token, double& value) {
  // Check the grammar here; the conversion itself is the edit fields' one, which knows no
  // "+" signs, so they are dropped from the text it gets.
  std::string plain;
  std::size_t i = 0;
  const std::size_t n = token.size();
  if (i < n && (token[i] == '+' || token[i] == '-')) {
    if (token[i] == '-') plain += '-';
    ++i;
  }
  std::size_t digits = 0;
  bool point = false;
  for (; i < n; ++i) {
    if (IsDigit(token[i])) {
      ++digits;
    } else if (token[i] == '.' && !point) {
      point = true;
    } else {
      break;
    }
    plain += token[i];
  }
  if (digits == 0) return false;
  if (i < n) {
    if (token[i] != 'E' && token[i] != 'e' && token[i] != 'D' && token[i] != 'd') return false;
    plain += 'E';
    ++i;
    if (i < n && (token[i] == '+' || token[i] == '-')) {
      if (token[i] == '-') plain += '-';
      ++i;
    }
    const std::size_t exponentStart = i;
    while (i < n && IsDigit(token[i])) plain += token[i++];
    if (i == exponentStart || i < n) return false;
  }
  return TextToReal(plain, value);
}

std::size_t ExternalTextParser::Feed(std::span<const char> bytes) {
  const char* const begin = bytes.data();
  const char* const end = begin + bytes.size();
  const char* p = begin;
  while (p < end && state_ == State::Reading) {
    // A token begun in an earlier piece is collected byte by byte until it ends.
    if (!token_.empty()) {
      const char c = *p++;
      switch (Classify(c)) {
        case ByteKind::Separator:
          EndToken();
          break;
        case ByteKind::NumberPart:
          if (token_.size() >= kMaxTokenChars) {
            state_ = State::Invalid;
            break;
          }
          token_ += c;
          break;
        case ByteKind::Other:
          state_ = State::Invalid;
          break;
      }
      continue;
    }
    const ByteKind kind = Classify(*p);
    if (kind == ByteKind::Separator) {
      ++p;
      continue;
    }
    if (kind == ByteKind::Other) {
      ++p;
      state_ = State::Invalid;
      break;
    }
    // A whole token inside this piece is converted where it lies: a number the plain
    // conversion reads up to a separator is the whole token, with that value.
    if (*p != '+') {
      double value = 0.0;
      const auto [ptr, ec] = std::from_chars(p, end, value, std::chars_format::general);
      if (ec == std::errc() && ptr < end && Classify(*ptr) == ByteKind::Separator &&
          ptr - p <= static_cast<std::ptrdiff_t>(kMaxTokenChars)) {
        values_[count_++] = value;
        if (count_ >= values_.size()) state_ = State::Full;
        p = ptr + 1;
        continue;
      }
    }
    const char* tokenEnd = p;
    while (tokenEnd < end && tokenEnd - p < static_cast<std::ptrdiff_t>(kMaxTokenChars) &&
           Classify(*tokenEnd) == ByteKind::NumberPart)
      ++tokenEnd;
    if (tokenEnd == end || Classify(*tokenEnd) != ByteKind::Separator) {
      // The piece ends inside the token, the token is too long or a foreign byte follows:
      // the byte-by-byte path takes it from here and reports the same byte.
      token_.assign(p, tokenEnd);
      p = tokenEnd;
      continue;
    }
    StoreToken(p, tokenEnd);
    p = tokenEnd + 1;
  }
  return static_cast<std::size_t>(p - begin);
}

ExternalTextParser::State ExternalTextParser::Finish() {
  if (state_ == State::Reading && !token_.empty()) EndToken();
  return state_;
}

void ExternalTextParser::EndToken() {
  StoreToken(token_.data(), token_.data() + token_.size());
  token_.clear();
}

void ExternalTextParser::StoreToken(const char* first, const char* last) {
  double value = 0.0;
  // A token that the plain conversion reads whole, with no "+" in front, is a number of the
  // data file's grammar with the same value; "+" signs, D exponents, values beyond the
  // range and every refusal take the full check.
  const auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::general);
  if (ec != std::errc() || ptr != last || *first == '+') {
    if (!ParseExternalNumber(std::string(first, last), value)) {
      state_ = State::Invalid;
      return;
    }
  }
  values_[count_++] = value;
  if (count_ >= values_.size()) state_ = State::Full;
}

}  // namespace zel
