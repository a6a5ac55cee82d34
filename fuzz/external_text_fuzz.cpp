// The data-file reader on arbitrary text, fed in pieces of any size into a small value
// buffer, against a plain reference of its grammar: separators are TAB, LF, CR, blank, ","
// and ";"; every other run of bytes is one number of the form
//   [+-] (digits [. digits] | . digits) [(E|e|D|d) [+-] digits]
// of at most 4096 characters; a value beyond the largest double is refused, one below the
// smallest normal double may come out as 0. The first input byte chooses the buffer's size,
// the second the piece size; the rest is the text.
#include <cerrno>
#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "import/ExternalTextParser.h"

namespace {

using zel::fuzz::Require;

using zel::ExternalTextParser;
using State = ExternalTextParser::State;

bool IsSeparator(char c) {
  return c == '\t' || c == '\n' || c == '\r' || c == ' ' || c == ',' || c == ';';
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The token's value as the C library reads it, or false when the grammar refuses it.
bool Grammar(const std::string& t, std::string& cText) {
  if (t.size() > 4096) return false;
  std::size_t i = 0;
  cText.clear();
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) cText += t[i++];
  const std::size_t intStart = i;
  while (i < t.size() && IsDigit(t[i])) cText += t[i++];
  std::size_t digits = i - intStart;
  if (i < t.size() && t[i] == '.') {
    cText += t[i++];
    const std::size_t fracStart = i;
    while (i < t.size() && IsDigit(t[i])) cText += t[i++];
    digits += i - fracStart;
  }
  if (digits == 0) return false;
  if (i == t.size()) return true;
  if (std::string_view("EeDd").find(t[i]) == std::string_view::npos) return false;
  cText += 'e';
  ++i;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) cText += t[i++];
  const std::size_t expStart = i;
  while (i < t.size() && IsDigit(t[i])) cText += t[i++];
  return i > expStart && i == t.size();
}

struct Expected {
  State state = State::Reading;
  std::vector<double> values;
  std::size_t fullAt = 0;  // bytes taken when the buffer became full
};

Expected Reference(std::span<const char> text, std::size_t capacity) {
  Expected e;
  std::size_t i = 0;
  while (i <= text.size() && e.state == State::Reading) {
    while (i < text.size() && IsSeparator(text[i])) ++i;
    if (i == text.size()) break;
    const std::size_t start = i;
    while (i < text.size() && !IsSeparator(text[i])) ++i;
    const std::string token(text.data() + start, i - start);
    std::string cText;
    if (!Grammar(token, cText)) {
      e.state = State::Invalid;
      break;
    }
    errno = 0;
    const double v = std::strtod(cText.c_str(), nullptr);
    if (std::isinf(v)) {
      e.state = State::Invalid;
      break;
    }
    e.values.push_back(v);
    if (e.values.size() == capacity) {
      e.state = State::Full;
      // The separator that ended the token was taken with it.
      e.fullAt = i < text.size() ? i + 1 : i;
    }
  }
  return e;
}

bool SameValue(double got, double want) {
  if (std::fabs(want) < DBL_MIN) return got == 0.0 || std::memcmp(&got, &want, sizeof got) == 0;
  return std::memcmp(&got, &want, sizeof got) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::setlocale(LC_ALL, "C");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t capacity = 1 + data[0] % 16;
  const std::size_t piece = 1 + data[1];
  const std::span<const char> text(reinterpret_cast<const char*>(data + 2), size - 2);

  std::vector<double> values(capacity);
  ExternalTextParser parser(values);
  std::size_t taken = 0;
  while (taken < text.size() && parser.state() == State::Reading) {
    const std::size_t n = std::min(piece, text.size() - taken);
    const std::size_t used = parser.Feed(text.subspan(taken, n));
    Require(used <= n);
    Require(used == n || parser.state() != State::Reading);
    taken += used;
  }
  const State state = parser.Finish();

  const Expected e = Reference(text, capacity);
  Require(state == e.state);
  if (state == State::Invalid) return 0;
  Require(parser.count() == e.values.size());
  for (std::size_t i = 0; i < e.values.size(); ++i) Require(SameValue(values[i], e.values[i]));
  if (state == State::Full) Require(taken == e.fullAt);
  return 0;
}
