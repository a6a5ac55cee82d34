#include "wave/ExternalTextParser.h"

#include "model/NumericText.h"

namespace zel {
namespace {

// No number needs more characters than this (a subnormal written out in full has under
// 800); a longer run of number characters is refused instead of being collected without
// bound from a huge damaged file.
constexpr std::size_t kMaxTokenChars = 4096;

enum class ByteKind { Separator, NumberPart, Other };

ByteKind Classify(char c) {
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
  std::size_t used = 0;
  while (used < bytes.size() && state_ == State::Reading) {
    const char c = bytes[used++];
    switch (Classify(c)) {
      case ByteKind::Separator:
        if (!token_.empty()) EndToken();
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
  }
  return used;
}

ExternalTextParser::State ExternalTextParser::Finish() {
  if (state_ == State::Reading && !token_.empty()) EndToken();
  return state_;
}

void ExternalTextParser::EndToken() {
  double value = 0.0;
  if (!ParseExternalNumber(token_, value)) {
    state_ = State::Invalid;
    return;
  }
  token_.clear();
  values_[count_++] = value;
  if (count_ >= values_.size()) state_ = State::Full;
}

}  // namespace zel
