#pragma once

#include <cstdint>
#include <string>

namespace zel {

// Conversions between number texts of edit fields and values. Texts are single-byte;
// only digits, "-" and "." (and E or D as an exponent letter for reals) can pass.
// Nothing here depends on the locale.

// A decimal real with an optional exponent written with E or D ("2D-3" is 0.002).
// Refuses malformed texts, "+" signs and overflow to infinity; underflow gives 0.
bool TextToReal(const std::string& text, double& value);

// Three decimals, as "%.3f" in the C locale ("1.500").
std::string RealToText(double value);

// An unsigned decimal count 0 … 4294967294 (4294967295 is the overflow value and refused).
bool TextToCount(const std::string& text, uint32_t& count);

std::string CountToText(uint32_t count);
std::string Int64ToText(int64_t value);

// Lenient like the C library's strtoll in base 10: leading white space, optional sign,
// digits up to the first other character; 0 without digits; saturates; never fails.
int64_t TextToInt64(const std::string& text);

// True for a well-formed number: digits with an optional leading "-" (when allowed) and
// one inner "." (when allowed).
bool IsNumericText(const std::string& text, bool minusAllowed, bool pointAllowed);

// Completes a lone point: "5." becomes "5.0", ".5" "0.5", "-.5" "-0.5".
std::string NormalizeNumericText(const std::string& text);

}  // namespace zel
