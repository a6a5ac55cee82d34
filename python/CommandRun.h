#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/WaveformSession.h"

namespace zel {

// The names a lent waveform and lent values go by in a command's arguments: no file is called
// so, and the module takes them out of the messages again.
inline constexpr const char* kLentWaveformName = "\x01zel-waveform";
inline constexpr const char* kLentValuesName = "\x01zel-values";

// Watches a transfer: bytes sent and in all; false stops it.
using ProgressWatcher = std::function<bool(uint32_t sent, uint32_t total)>;

// What one command gave: its exit code, what it printed, its notes in order and the refusal
// that ended it, or the usage error zeltool would have printed with the command's usage.
struct CommandOutcome {
  int exitCode = 0;
  std::string out;
  std::vector<std::string> notes;
  std::optional<std::string> refusal;
  std::size_t notesBeforeRefusal = 0;  // the rest came after it and explain it
  std::optional<std::string> usage;
};

// Runs a zeltool command as zeltool's main does (the same clock check and strict option
// parsing), with `session` lent under kLentWaveformName and `values` under kLentValuesName,
// collecting its texts instead of printing them.
CommandOutcome RunCommand(const std::string& command, const std::vector<std::string>& args,
                          WaveformSession* session, const std::span<const double>* values,
                          const ProgressWatcher& progress);

}  // namespace zel
