/*
 * Runs one tool command in this process. It finds the command by name, checks the tool clock and
 * parses the options strictly. It then installs a CollectedOutput for the length of the run, so
 * refusals, notes, printed text and progress reports all land in one CommandOutcome. The lent
 * waveform and values are registered under their names only while the optionals live, which ends
 * at return.
 */
#include "python/CommandRun.h"

#include <optional>

#include "tool/ToolCommand.h"
#include "tool/ToolDocument.h"
#include "tool/ToolFile.h"

namespace zel {

namespace {

class CollectedOutput : public ToolOutput {
 public:
  CollectedOutput(CommandOutcome& outcome, const ProgressWatcher& progress)
      : outcome_(outcome), progress_(progress) {}
  // Records how many notes came before the refusal, so any later notes are the ones explaining it.
  // A second refusal overwrites the first.
  void Refusal(const std::string& message) override {
    outcome_.refusal = message;
    outcome_.notesBeforeRefusal = outcome_.notes.size();
  }
  void Note(const std::string& message) override { outcome_.notes.push_back(message); }
  void Print(const std::string& text) override { outcome_.out += text; }
  // An empty std::function converts to false, so without a callback the command sees no progress
  // watcher.
  bool WatchesProgress() const override { return static_cast<bool>(progress_); }
  bool Progress(uint32_t sent, uint32_t total) override { return progress_(sent, total); }

 private:
  CommandOutcome& outcome_;
  const ProgressWatcher& progress_;
};

// Returns a pointer into `commands`, which is valid only while that vector lives.
const ToolCommand* Named(const std::vector<ToolCommand>& commands, const std::string& name) {
  for (const ToolCommand& c : commands)
    if (c.name == name) return &c;
  return nullptr;
}

}  // namespace

CommandOutcome RunCommand(const std::string& command, const std::vector<std::string>& args,
                          WaveformSession* session, const std::span<const double>* values,
                          const ProgressWatcher& progress) {
  CommandOutcome outcome;
  // Starts as a usage failure, so each early return below reports kExitUsage together with a usage
  // text.
  outcome.exitCode = kExitUsage;
  const std::vector<ToolCommand> commands = AllCommands();
  const ToolCommand* c = Named(commands, command);
  if (c == nullptr) {
    outcome.usage = "unknown command \"" + command + "\"";
    return outcome;
  }
  std::string error;
  ParsedOptions options;
  if (!CheckToolClock(error) ||
      !ParseOptions(args, c->options, c->minPositionals, c->maxPositionals, options, error)) {
    outcome.usage = error;
    return outcome;
  }
  CollectedOutput output(outcome, progress);
  // The scoped object keeps `output` installed for everything the command writes until RunCommand
  // returns.
  const ScopedToolOutput scoped(output);
  std::optional<LentWaveform> waveform;
  if (session != nullptr) waveform.emplace(kLentWaveformName, *session);
  std::optional<LentValues> lentValues;
  if (values != nullptr) lentValues.emplace(kLentValuesName, *values);
  try {
    outcome.exitCode = c->run(options);
  } catch (const UsageError& e) {
    outcome.exitCode = kExitUsage;
    outcome.usage = e.what();
  }
  return outcome;
}

}  // namespace zel
