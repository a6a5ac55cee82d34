/*
 * Tests the text and number conversions of NumericText: completing a lone decimal point, checking
 * a number's form, reading and writing reals, reading unsigned counts, and writing and reading
 * 64-bit integers. Each test runs a table of cases through one loop and reports the input text
 * when a case fails. A last test checks that reading and writing reals keep a point as the decimal
 * mark under a decimal-comma locale.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "model/NumericText.h"

namespace zel {
namespace {

struct NormalizeCase {
  std::string text;
  std::string expected;
};

// A lone point gets a zero on the side that has no digit, e.g. "-.5" becomes "-0.5" and "."
// becomes "0.0". "1.." becomes "1..0", so the text is not checked as a number and only the end is
// completed. Empty and "-" come back unchanged.
TEST(NormalizeNumericText, CompletesALonePoint) {
  const NormalizeCase cases[] = {
      {"5.", "5.0"},  {".5", "0.5"}, {"-.5", "-0.5"}, {".", "0.0"},    {"-.", "-0.0"},
      {"1.5", "1.5"}, {"", ""},      {"-", "-"},      {"1..", "1..0"},
  };
  for (const auto& c : cases) EXPECT_EQ(NormalizeNumericText(c.text), c.expected) << c.text;
}

struct NumericCase {
  std::string text;
  bool minus;
  bool point;
  bool expected;
};

// The two flags allow a leading minus and a single point. A point needs a digit on both sides, so
// ".5" and "5." fail even with both flags set. Exponents, spaces, a plus sign and a comma are
// always refused.
TEST(IsNumericText, AcceptsOnlyWellFormedNumbersOfTheAllowedKind) {
  const NumericCase cases[] = {
      {"123", false, false, true},  {"-123", false, false, false}, {"-123", true, false, true},
      {"1.5", false, false, false}, {"1.5", false, true, true},    {"-1.5", true, true, true},
      {"", true, true, false},      {"-", true, true, false},      {"--1", true, true, false},
      {"1-", true, true, false},    {"1.2.3", true, true, false},  {".5", true, true, false},
      {"5.", true, true, false},    {"-.5", true, true, false},    {"1e3", true, true, false},
      {" 1", true, true, false},    {"+1", true, true, false},     {"1,5", true, true, false},
      {"0", false, false, true},    {"-0.0", true, true, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsNumericText(c.text, c.minus, c.point), c.expected)
        << "\"" << c.text << "\" minus " << c.minus << " point " << c.point;
  }
}

struct RealCase {
  std::string text;
  std::optional<double> expected;
};

// An exponent may be written with E or D in either case, and its only allowed sign is minus, so
// "1E+3" is refused. Underflow is read as a zero that keeps its sign, as with "-1E-400" giving
// -0.0. Overflow is refused, as with "1E400" or a mantissa of 42 digits times 1E300. Exponents far
// too long for any integer type are still handled.
TEST(TextToReal, ReadsDecimalsWithEOrDExponents) {
  const RealCase cases[] = {
      {"1.5e3", 1500.0},
      {"1.5E3", 1500.0},
      {"2D-3", 0.002},
      {"2d-3", 0.002},
      {"-.5", -0.5},
      {"5.", 5.0},
      {".25E1", 2.5},
      {"0.1", 0.1},
      {"1E-400", 0.0},
      {"-1E-400", -0.0},
      {"0E999999", 0.0},
      {"1E308", 1e308},
      {"1E+3", std::nullopt},
      {"E5", std::nullopt},
      {"1E", std::nullopt},
      {"1E400", std::nullopt},
      {"-1E400", std::nullopt},
      {"1E3.0", std::nullopt},
      {"1E-99999999999999999999", 0.0},
      {"1E99999999999999999999", std::nullopt},
      {"1D2E3", std::nullopt},
      {".", std::nullopt},
      {"-.E1", std::nullopt},
      {"", std::nullopt},
      {"abc", std::nullopt},
      {"inf", std::nullopt},
      {"nan", std::nullopt},
      {" 1", std::nullopt},
      {"1,5", std::nullopt},
      {"0x10", std::nullopt},
      {"--1", std::nullopt},
      {"0.00000000000000000000000000000000000000001E-300", 0.0},
      {"100000000000000000000000000000000000000000E300", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The preset is not a result of any case, so a zero result such as "1E-400" must really have
    // been written.
    double value = 42.0;
    bool ok = TextToReal(c.text, value);
    EXPECT_EQ(ok, c.expected.has_value());
    if (c.expected && ok) {
      EXPECT_EQ(value, *c.expected);
      // EXPECT_EQ counts -0.0 equal to 0.0, so the sign of zero results is checked on its own.
      EXPECT_EQ(std::signbit(value), std::signbit(*c.expected));
    }
  }
}

// Values are written with exactly three decimals. A negative value that rounds to zero keeps its
// minus sign, as in "-0.000".
TEST(RealToText, WritesThreeDecimals) {
  const std::pair<double, std::string> cases[] = {
      {1.5, "1.500"},      {0.0, "0.000"},       {-2.0005, "-2.001"}, {2.0004, "2.000"},
      {-0.0001, "-0.000"}, {1e6, "1000000.000"}, {10.0, "10.000"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(RealToText(value), text) << value;
  // The largest double has 309 integer digits, and the point and three decimals bring the total to
  // 313 characters, so no exponent form is used.
  EXPECT_EQ(RealToText(std::numeric_limits<double>::max()).size(), 309u + 4u);
}

struct CountCase {
  std::string text;
  std::optional<uint32_t> expected;
};

// 4294967295 is refused, so the largest count read is 4294967294. Leading zeros are accepted, as
// in "007" giving 7, while a sign, a point or a space makes the text fail.
TEST(TextToCount, ReadsUnsignedDecimalsBelowTheOverflowValue) {
  const CountCase cases[] = {
      {"0", 0u},
      {"255", 255u},
      {"4294967294", 4294967294u},
      {"007", 7u},
      {"4294967295", std::nullopt},
      {"4294967296", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"1.0", std::nullopt},
      {"-1", std::nullopt},
      {"5.", std::nullopt},
      {"", std::nullopt},
      {"abc", std::nullopt},
      {" 1", std::nullopt},
      {"+1", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The preset differs from every expected count, so a count that was never written shows up as
    // a failure.
    uint32_t count = 77;
    bool ok = TextToCount(c.text, count);
    EXPECT_EQ(ok, c.expected.has_value());
    if (c.expected && ok) {
      EXPECT_EQ(count, *c.expected);
    }
  }
}

// TextToInt64 is lenient. It skips leading blanks, takes a plus sign, stops at the first non-digit
// ("12 34" gives 12), gives 0 when there are no digits, and clamps anything past either int64
// limit to that limit.
TEST(IntegerText, WritesAndReadsPlainDecimals) {
  EXPECT_EQ(CountToText(4294967295u), "4294967295");
  EXPECT_EQ(Int64ToText(-42), "-42");
  EXPECT_EQ(Int64ToText(std::numeric_limits<int64_t>::min()), "-9223372036854775808");

  const std::pair<std::string, int64_t> cases[] = {
      {"42", 42},
      {"  \t-17xyz", -17},
      {"+8", 8},
      {"abc", 0},
      {"", 0},
      {"-", 0},
      {"12 34", 12},
      {"9223372036854775807", std::numeric_limits<int64_t>::max()},
      {"9223372036854775808", std::numeric_limits<int64_t>::max()},
      {"-9223372036854775808", std::numeric_limits<int64_t>::min()},
      {"-9223372036854775809", std::numeric_limits<int64_t>::min()},
      {"123456789012345678901234567890", std::numeric_limits<int64_t>::max()},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(TextToInt64(text), value) << text;
}

// A desktop session may run under a decimal-comma locale; number texts must not follow it.
TEST(NumericText, IgnoresADecimalCommaLocale) {
  // The locale name is copied at once because the pointer setlocale returns may be overwritten by
  // the next call.
  std::string previous = std::setlocale(LC_ALL, nullptr);
  // Test machines without this locale skip the test and do not fail it.
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  double value = 0.0;
  bool ok = TextToReal("1.5", value);
  std::string text = RealToText(1.5);
  // The locale is restored right after the two calls, so only those calls run under the comma
  // locale.
  std::setlocale(LC_ALL, previous.c_str());
  EXPECT_TRUE(ok);
  EXPECT_EQ(value, 1.5);
  EXPECT_EQ(text, "1.500");
}

}  // namespace
}  // namespace zel
