#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "model/OutputSettings.h"

namespace zel {

// Text pieces for the tool's JSON output, independent of the locale.

// A JSON string literal: quotes, backslashes and control characters escaped, UTF-8 passed
// as it is, and every byte that is not part of well-formed UTF-8 replaced by U+FFFD.
std::string JsonString(std::string_view text);
// The shortest text that reads back as the same double; "null" for NaN and infinities,
// which JSON cannot carry.
std::string JsonNumber(double value);
std::string JsonNumber(int64_t value);
inline std::string JsonBool(bool value) {
  return value ? "true" : "false";
}

// Builds one JSON object, member by member, from already formatted values.
class JsonObject {
 public:
  JsonObject& Add(std::string_view key, const std::string& formattedValue);
  std::string Text() const { return "{" + body_ + "}"; }

 private:
  std::string body_;
};

// {"startControl":…,"outputMode":…,"triggerPolarity":…,"repeatCount":…,"outputRange":…}
std::string OutputSettingsJson(const OutputSettings& settings);

// The shortest round-trip text of a double ("0.1", "-2.5e-07", "nan", "inf").
std::string ShortestReal(double value);

}  // namespace zel
