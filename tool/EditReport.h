#pragma once

#include <optional>
#include <string>

#include "forms/DialogRunner.h"
#include "model/CreationSettings.h"
#include "tool/Options.h"

namespace zel {

// Which of the file's remembered dialog records an editing command's dialog reads and writes
// back; kNone for a dialog that remembers nothing in the file (the formula).
enum class SettingsRecord {
  kNone,
  kSine,
  kRectangle,
  kDc,
  kRamp,
  kExponential,
  kNoise,
  kModify,
  kExternal
};

// --defaults: the remembered settings with the command's own record put back to the values
// a new waveform has, so the dialog opens on its defaults; the other records stay.
CreationSettings WithDefaultRecord(CreationSettings settings, SettingsRecord record);

// --defaults after the edit: the file keeps the other records it remembered, and takes the
// command's own record as the dialog wrote it back.
CreationSettings WithWrittenRecord(CreationSettings remembered, const CreationSettings& written,
                                   SettingsRecord record);

// --json: one object with the value of every field the dialog used, keyed by the option
// names without dashes (times with their unit, as the options take them), the operation,
// the edit's number and the samples it changed ("first" to "end", the end excluded).
std::string EditJson(const ParsedOptions& o, SettingsRecord record, const DialogResult& result,
                     int32_t editCount, uint32_t first, uint32_t end);

}  // namespace zel
