/*
 * Keeps per-thread chains of lent waveforms and lent value columns. Each object links itself at
 * the head when constructed and restores the previous head when destroyed, so lendings must end in
 * reverse order. Lookups walk from the newest, so a later lending under a repeated name hides an
 * earlier one. ToolFile looks in the chain first and opens the file only when nothing is lent
 * under the path.
 */
#include "tool/ToolFile.h"

#include "tool/ToolDocument.h"

namespace zel {

namespace {

thread_local const LentWaveform* lentWaveforms = nullptr;
thread_local const LentValues* lentValues = nullptr;

}  // namespace

ToolFile::ToolFile(const std::string& path) {
  if (WaveformSession* lent = LentWaveformNamed(path)) {
    session_ = lent;
    loaded_.ok = true;
    return;
  }
  own_.emplace(ToolClock());
  session_ = &*own_;
  loaded_ = own_->Open(path);
}

LentWaveform::LentWaveform(std::string name, WaveformSession& session)
    : name_(std::move(name)), session_(session), previous_(lentWaveforms) {
  lentWaveforms = this;
}

LentWaveform::~LentWaveform() {
  lentWaveforms = previous_;
}

WaveformSession* LentWaveformNamed(const std::string& name) {
  for (const LentWaveform* lent = lentWaveforms; lent != nullptr; lent = lent->previous_)
    if (lent->name_ == name) return &lent->session_;
  return nullptr;
}

LentValues::LentValues(std::string name, std::span<const double> values)
    : name_(std::move(name)), values_(values), previous_(lentValues) {
  lentValues = this;
}

LentValues::~LentValues() {
  lentValues = previous_;
}

std::optional<std::span<const double>> LentValuesNamed(const std::string& name) {
  for (const LentValues* lent = lentValues; lent != nullptr; lent = lent->previous_)
    if (lent->name_ == name) return lent->values_;
  return std::nullopt;
}

}  // namespace zel
