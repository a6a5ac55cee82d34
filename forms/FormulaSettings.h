#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/IniFile.h"
#include "model/TimeQuantity.h"

namespace zel {

// What the formula dialog remembers between runs: its period and the last formulas used.
// They live in the settings file, section "Formula", never in waveform files, so the file
// format stays as every earlier reader knows it.
struct FormulaSettings {
  static constexpr std::size_t kHistorySize = 10;

  int64_t period = 0;                     // ns
  TimeUnit periodUnit = TimeUnit::kNone;  // stored as its list place, -1 for none
  // Newest first, at most kHistorySize, no two alike; the first is the one shown at opening.
  std::vector<std::string> history;

  // Puts the formula first, dropping an older copy and the eleventh. A formula that the
  // settings file could not hold on one line (a line break, no CP932 form) is not kept.
  void Remember(const std::string& formula);

  bool operator==(const FormulaSettings&) const = default;
};

// Reads the section; missing or damaged keys give the defaults (a period unit outside the
// table counts as none).
FormulaSettings LoadFormulaSettings(const IniFile& profile);
// Writes the section; false when the file could not be written.
bool SaveFormulaSettings(IniFile& profile, const FormulaSettings& settings);

}  // namespace zel
