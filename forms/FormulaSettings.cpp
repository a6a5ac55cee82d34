/*
 * Reads, writes and updates the formula dialog's remembered period and formula list in section
 * "Formula" of the settings file. Remember and SaveFormulaSettings share the Storable test, so a
 * formula that cannot sit on one CP932 line is neither added nor written. Loading skips empty and
 * repeated keys. Saving deletes every numbered key it does not write, so a shorter list leaves no
 * old entries behind.
 */
#include "forms/FormulaSettings.h"

#include <algorithm>
#include <charconv>

#include "base/ShiftJis.h"

namespace zel {

namespace {

constexpr const char* kSection = "Formula";

std::string HistoryKey(std::size_t index) {
  // Keys are numbered from 1: index 0 is "Formula1", index 9 is "Formula10".
  return "Formula" + std::to_string(index + 1);
}

template <typename T>
bool ParseInteger(const std::string& text, T& value) {
  const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
  // A conversion error and trailing characters both refuse the text: "12ms" leaves r.ptr before
  // the end and fails.
  return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t");
  // A text of blanks only gives an empty string, which Storable then refuses.
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// One line of the settings file holds it as it is: no control characters (the INI reader
// trims blanks and splits at line ends) and a CP932 form.
bool Storable(const std::string& formula) {
  if (formula.empty()) return false;
  if (std::any_of(formula.begin(), formula.end(),
                  [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }))
    return false;
  std::string cp932;
  return Utf8ToCp932(formula, cp932);
}

}  // namespace

void FormulaSettings::Remember(const std::string& formula) {
  const std::string kept = Trimmed(formula);
  if (!Storable(kept)) return;
  // Removing an equal entry first keeps the list free of duplicates; the new entry goes to the
  // front, and anything past kHistorySize is cut.
  history.erase(std::remove(history.begin(), history.end(), kept), history.end());
  history.insert(history.begin(), kept);
  if (history.size() > kHistorySize) history.resize(kHistorySize);
}

FormulaSettings LoadFormulaSettings(const IniFile& profile) {
  FormulaSettings settings;
  int64_t period = 0;
  int32_t unit = -1;
  // A negative or unparsable period keeps the default 0.
  if (ParseInteger(profile.ReadString(kSection, "Period"), period) && period >= 0)
    settings.period = period;
  if (ParseInteger(profile.ReadString(kSection, "PeriodUnit"), unit))
    settings.periodUnit = TimeUnitAt(unit).value_or(TimeUnit::kNone);
  for (std::size_t i = 0; i < FormulaSettings::kHistorySize; ++i) {
    const std::string formula = profile.ReadString(kSection, HistoryKey(i));
    if (formula.empty()) continue;
    if (std::find(settings.history.begin(), settings.history.end(), formula) ==
        settings.history.end())
      settings.history.push_back(formula);
  }
  return settings;
}

bool SaveFormulaSettings(IniFile& profile, const FormulaSettings& settings) {
  bool ok = profile.WriteString(kSection, "Period", std::to_string(settings.period));
  ok = profile.WriteString(kSection, "PeriodUnit",
                           std::to_string(TimeUnitIndex(settings.periodUnit))) &&
       ok;
  for (std::size_t i = 0; i < FormulaSettings::kHistorySize; ++i) {
    if (i < settings.history.size() && Storable(settings.history[i]))
      ok = profile.WriteString(kSection, HistoryKey(i), settings.history[i]) && ok;
    else
      ok = profile.DeleteKey(kSection, HistoryKey(i)) && ok;
  }
  return ok;
}

}  // namespace zel
