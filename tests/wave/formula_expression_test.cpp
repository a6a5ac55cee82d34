// The formula reader on hostile texts: long tokens, the length limit, a refusal that never
// leaves the previous formula in force, and logic operators that agree for constants and
// varying operands.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "wave/FormulaExpression.h"

namespace zel {
namespace {

// Sampling time in ns, used for both time arguments of Evaluate in every call in this file.
constexpr uint32_t kS = 1000;  // 1 µs

// Parses the text, printing the parser's message if that fails, then evaluates one sample. The
// value starts at -99, so a call that writes nothing returns -99 rather than an earlier result.
double ValueOf(FormulaExpression& formula, const std::string& text) {
  FormulaError error;
  EXPECT_TRUE(formula.Parse(text, error)) << text << ": " << error.text;
  double value = -99;
  formula.Evaluate(&value, 1, kS, kS, nullptr, 0);
  return value;
}

// In every case the bad token starts at character 5, counted from 1: after "t + " or after "sin(".
// The token is quoted as its first 32 characters plus an ellipsis, which keeps the message under
// 200 bytes even for a 5000-character name. In the last case the second "*" fails first, so the
// name never shows.
TEST(FormulaExpressionTest, LongTokensAreRefusedWithAShortenedToken) {
  struct Case {
    std::string text;
    std::size_t position;
    std::string token;
  };
  const std::string name(5000, 'q');
  const std::string digits(3000, '7');
  const Case cases[] = {
      {"t + " + name, 5, "\"" + std::string(32, 'q') + "…\""},
      {"sin(" + std::string(2048, 'a') + ")", 5, "\"" + std::string(32, 'a') + "…\""},
      {"t + " + digits, 5, "\"" + std::string(32, '7') + "…\""},
      {"t * * " + name, 5, "予期しない演算子 \"*\""},
  };
  FormulaExpression formula;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 40));
    FormulaError error;
    EXPECT_FALSE(formula.Parse(c.text, error));
    EXPECT_EQ(error.position, c.position);
    // rfind with start 0 returns 0 only if the message begins with the position sentence, not if
    // it merely contains it.
    EXPECT_EQ(
        error.text.rfind("数式の " + std::to_string(c.position) + " 文字目に誤りがあります", 0), 0u)
        << error.text;
    EXPECT_NE(error.text.find(c.token), std::string::npos) << error.text;
    EXPECT_LT(error.text.size(), 200u);
  }
}

// Builds "1+1+…+1" at the greatest odd length not above kMaxLength. Its value is (length + 1) / 2,
// the number of ones. For a limit of 10 that would be nine characters, worth 5.
TEST(FormulaExpressionTest, TooLongATextIsRefusedNamingTheLimitAndForgetsTheLastFormula) {
  const std::size_t limit = FormulaExpression::kMaxLength;
  std::string atLimit = "1";
  while (atLimit.size() + 2 <= limit) atLimit += "+1";
  FormulaExpression formula;
  EXPECT_EQ(ValueOf(formula, atLimit), static_cast<double>((atLimit.size() + 1) / 2));

  // Two texts are over the limit: one by a single character, one far beyond it. Before each, a
  // valid formula is parsed, so the refusal can be seen to drop it. After the refusal, Parsed() is
  // false and Evaluate returns 0 without writing.
  for (const std::string& text : {atLimit + "+1", std::string(25000, '1')}) {
    SCOPED_TRACE(text.size());
    // 3*t+1 reading 1.0 shows that t is 0 at the single sample evaluated.
    EXPECT_EQ(ValueOf(formula, "3*t+1"), 1.0);
    FormulaError error;
    EXPECT_FALSE(formula.Parse(text, error));
    EXPECT_FALSE(formula.Parsed());
    EXPECT_EQ(error.text, "式が長すぎます（" + std::to_string(limit) + " 文字まで）");
    // Either text fails at limit + 1, the first character past the allowed length.
    EXPECT_EQ(error.position, limit + 1);
    double value = -99;
    EXPECT_EQ(formula.Evaluate(&value, 1, kS, kS, nullptr, 0), 0u);
    EXPECT_EQ(value, -99);
  }
}

// Each failure must be reported at a position within the text as written, and no message may
// contain '@'. In "1 && " the failure is at 6, one past its five characters. In "t || 2 && y" it
// is at 11, the y.
TEST(FormulaExpressionTest, TheHiddenOperandNeverShowsInPositionsOrTokens) {
  struct Case {
    const char* text;
    std::size_t position;
  };
  const Case cases[] = {{"1 && ", 6}, {"1 &&* 2", 5}, {"t || 2 && y", 11}, {"@", 1}, {"t+@", 3}};
  FormulaExpression formula;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    FormulaError error;
    EXPECT_FALSE(formula.Parse(c.text, error));
    EXPECT_EQ(error.position, c.position) << error.text;
    EXPECT_EQ(error.text.find('@'), std::string::npos) << error.text;
  }
}

// The cases cover fractions, negatives, the infinities from 1/0, and the NaN from 0/0, which reads
// as true under && and as false under !. They also cover nested ! and && inside a ternary.
TEST(FormulaExpressionTest, LogicOperatorsAgreeForConstantsAndVaryingOperands) {
  // Each pair: the text over constants, and the same with an operand that varies (n = 0).
  struct Case {
    const char* constant;
    const char* varying;
    double value;
  };
  const Case cases[] = {
      {"0.5&&1", "(0.5+n)&&1", 1},
      {"1&&0.5", "1&&(0.5+n)", 1},
      {"0.5||0", "(0.5+n)||0", 1},
      {"0||0.25", "n||0.25", 1},
      {"sin(10)&&10", "sin(10+n)&&10", 1},
      {"0&&0.5", "n&&0.5", 0},
      {"0||0", "n||n", 0},
      {"!0.5", "!(0.5+n)", 0},
      {"!0", "!n", 1},
      {"!(!0.5)", "!(!(0.5+n))", 1},
      {"-0.5&&-2", "(n-0.5)&&-2", 1},
      {"1/0&&1", "(1/(n+0))&&1", 1},
      {"-1/0||0", "(-1/(n+0))||0", 1},
      {"0/0&&1", "(n/0)&&1", 1},
      {"!(0/0)", "!(n/0)", 0},
      {"2&&3 ? 4 : 5", "(2+n)&&3 ? 4 : 5", 4},
      {"1 != 2 && !(1 == 2)", "1 != 2+n && !(1 == 2+n)", 1},
      {"0.5&&1&&0.25||0", "(0.5+n)&&1&&0.25||n", 1},
  };
  FormulaExpression formula;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.constant);
    // The constant text and the varying text are parsed into the same FormulaExpression, so each
    // parse must replace the previous formula.
    EXPECT_EQ(ValueOf(formula, c.constant), c.value);
    EXPECT_EQ(ValueOf(formula, c.varying), c.value);
  }
}

}  // namespace
}  // namespace zel
