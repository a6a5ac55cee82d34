#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace zel {

// Turns the bytes of a CSV or text data file into one sequence of values, in file order.
// TAB, LF, CR, blank, "," and ";" separate numbers (runs of them, empty fields and empty
// lines are skipped); sign, point, digits and the exponent letters E, e, D, d build a
// number; any other byte (a header word, a comment, a Shift-JIS character) makes the whole
// input invalid. The layout into rows and columns carries no meaning.
// Bytes arrive in pieces of any size, so a file can be read through a fixed buffer.
class ExternalTextParser {
 public:
  enum class State {
    Reading,  // more bytes are welcome
    Full,     // the value buffer is full; further bytes are not looked at
    Invalid,  // a byte or a token is not a number
  };

  // Values go to values[0 ..]; its size is the most that can be stored.
  explicit ExternalTextParser(std::span<double> values)
      : values_(values), state_(values.empty() ? State::Full : State::Reading) {}

  // Takes bytes until the buffer is full or the input turns out invalid. Returns how many
  // bytes were consumed: all of them while Reading, fewer once Full.
  std::size_t Feed(std::span<const char> bytes);
  // The end of the input: a pending token is converted (if there is room).
  State Finish();

  State state() const { return state_; }
  uint32_t count() const { return count_; }

 private:
  void EndToken();
  // Converts the token first … last and stores its value, or marks the input invalid.
  void StoreToken(const char* first, const char* last);

  std::span<double> values_;
  std::string token_;
  uint32_t count_ = 0;
  State state_;
};

// A whole token of a data file: an optional sign, digits with an optional point (at least
// one digit), and an optional exponent (E, e, D or d, an optional sign and digits), nothing
// left over. Beyond the largest double is refused; below the smallest gives 0.
bool ParseExternalNumber(const std::string& token, double& value);

}  // namespace zel
