// The formula reader on arbitrary texts, made huge or deeply nested on request: it never
// ends the program, a refusal names a place inside the text (or just past it) and leaves no
// formula in force, an accepted formula evaluates to finite samples up to the first that is
// not, and reads the same again. The first input byte picks the shape: the text as it is, repeated,
// or nested in parentheses.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "wave/FormulaExpression.h"

namespace {

using zel::FormulaError;
using zel::FormulaExpression;
using zel::fuzz::Require;

std::size_t Characters(const std::string& text) {
  std::size_t count = 0;
  for (char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

std::string Shaped(uint8_t shape, const std::string& text) {
  // Repeats and nesting stay under a few thousand characters, as parsing time grows with
  // the square of the length; one shape goes past the limit, which is refused at once.
  switch (shape % 4) {
    case 1: {
      std::string repeated;
      while (repeated.size() + text.size() <= 4000 && !text.empty()) repeated += text;
      return repeated;
    }
    case 2: {
      const std::size_t depth = 1 + shape / 4 * 8;
      return std::string(depth, '(') + text + std::string(depth, ')');
    }
    case 3:
      return text + std::string(FormulaExpression::kMaxLength, '1');
    default:
      return text;
  }
}

FormulaExpression& Parser() {
  static FormulaExpression* parser = new FormulaExpression;
  return *parser;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::string text =
      Shaped(data[0], std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
  if (std::memchr(text.data(), '\0', text.size()) != nullptr) return 0;  // a C string
  FormulaExpression& formula = Parser();
  FormulaError error;
  const bool parsed = formula.Parse(text, error);
  Require(parsed == formula.Parsed());
  double samples[16];
  std::memset(samples, 0, sizeof samples);
  const double present[16] = {1, -1, 0.5, 0, 2, 3, -0.25, 1e300, 4, 5, 6, 7, 8, 9, 10, 11};
  if (!parsed) {
    Require(!error.text.empty());
    Require(error.position >= 1 && error.position <= Characters(text) + 1);
    Require(error.text.size() < 400);
    Require(formula.Evaluate(samples, 16, 1000, 16000, present, 16) == 0);
    if (Characters(text) > FormulaExpression::kMaxLength)
      Require(error.text.find("式が長すぎます") != std::string::npos);
    return 0;
  }
  const uint32_t good = formula.Evaluate(samples, 16, 1000, 16000, present, 16);
  Require(good <= 16);
  for (uint32_t i = 0; i < good; ++i) Require(std::isfinite(samples[i]));

  // Reading the text again after it gives the same samples: nothing of a reading stays.
  Require(formula.Parse(text, error));
  double again[16];
  std::memset(again, 0, sizeof again);
  Require(formula.Evaluate(again, 16, 1000, 16000, present, 16) == good);
  Require(std::memcmp(again, samples, good * sizeof(double)) == 0);
  return 0;
}
