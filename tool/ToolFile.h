#pragma once

#include <optional>
#include <span>
#include <string>

#include "app/WaveformSession.h"

namespace zel {

// The waveform file a command works on: the file at the path, read afresh, or the waveform a
// caller in the same process lent under that name (LentWaveform), worked on in place.
class ToolFile {
 public:
  explicit ToolFile(const std::string& path);
  ToolFile(const ToolFile&) = delete;
  ToolFile& operator=(const ToolFile&) = delete;

  const FileResult& Loaded() const { return loaded_; }
  WaveformSession& Session() { return *session_; }

 private:
  std::optional<WaveformSession> own_;
  WaveformSession* session_ = nullptr;
  FileResult loaded_;
};

// Lends a waveform to the commands under a name for as long as it lives, on the lending
// thread: a command given the name works on this session instead of reading a file, and a
// save to the name leaves the result in it (a command that makes a new waveform puts its new
// session there). The Python module edits its open waveforms this way, through the very
// commands zeltool runs.
class LentWaveform {
 public:
  LentWaveform(std::string name, WaveformSession& session);
  ~LentWaveform();
  LentWaveform(const LentWaveform&) = delete;
  LentWaveform& operator=(const LentWaveform&) = delete;

 private:
  std::string name_;
  WaveformSession& session_;
  const LentWaveform* previous_;
  friend WaveformSession* LentWaveformNamed(const std::string& name);
};

// The session lent under this name on this thread, or nothing.
WaveformSession* LentWaveformNamed(const std::string& name);

// Lends values to the import command under a name, in place of a table file: they are taken
// as one column of a table read elsewhere.
class LentValues {
 public:
  LentValues(std::string name, std::span<const double> values);
  ~LentValues();
  LentValues(const LentValues&) = delete;
  LentValues& operator=(const LentValues&) = delete;

 private:
  std::string name_;
  std::span<const double> values_;
  const LentValues* previous_;
  friend std::optional<std::span<const double>> LentValuesNamed(const std::string& name);
};

std::optional<std::span<const double>> LentValuesNamed(const std::string& name);

}  // namespace zel
