#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace zel {

// Where and why an expression was refused: a 1-based character position and a Japanese
// description ("数式の 3 文字目に誤りがあります（予期しない演算子 "*"）").
struct FormulaError {
  std::size_t position = 0;
  std::string text;
};

// A waveform formula over t (seconds from the segment start), T (the segment's length in
// seconds), n (sample index from 0), s (the sampling time in seconds) and x (the waveform's
// present value at the sample), with pi, e, the usual functions, comparisons and ?:.
// "&&", "||" and "!" count any value but 0 as true, a fraction, NaN and ±inf included, and
// give 1 or 0, whether their operands are constants or vary.
// muparser reads it into its own byte code: the text is data that is interpreted, never
// compiled, loaded or run.
class FormulaExpression {
 public:
  // The longest text read, in characters; a longer one is refused, never cut.
  static constexpr std::size_t kMaxLength = 10000;

  FormulaExpression();
  ~FormulaExpression();
  FormulaExpression(const FormulaExpression&) = delete;
  FormulaExpression& operator=(const FormulaExpression&) = delete;

  // Parses the text; false with the error set when it is refused. An empty (or blank)
  // text is refused too.
  bool Parse(const std::string& text, FormulaError& error);
  bool Parsed() const { return parsed_; }
  // The expression reads x, so its samples depend on where the segment lies.
  bool UsesPresentValue() const { return usesPresentValue_; }

  // Writes `count` samples for a segment of `length` ns at `samplingTime` ns. x is
  // present[i] for i < presentCount and 0 beyond (past the waveform's end). Gives the index
  // of the first sample that is not finite, or `count` when every one is; 0 unless a text
  // has been parsed.
  uint32_t Evaluate(double* out, uint32_t count, uint32_t samplingTime, int64_t length,
                    const double* present, uint32_t presentCount);

 private:
  struct Parser;
  std::unique_ptr<Parser> parser_;
  bool parsed_ = false;
  bool usesPresentValue_ = false;
};

}  // namespace zel
