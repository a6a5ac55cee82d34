/*
 * Routes every command's refusals, notes and printed text through one output chosen per thread. A
 * ScopedToolOutput installs a caller's output and restores the previous one when it ends, so
 * scopes nest; with none installed, the standard streams are used. This file also gathers the
 * command table from its groups and rejects "-" as a file to write.
 */
#include "tool/ToolCommand.h"

#include <cstdio>

namespace zel {

namespace {

class StandardStreams : public ToolOutput {
 public:
  void Refusal(const std::string& message) override { Note(message); }
  void Note(const std::string& message) override {
    std::fputs(("zeltool: " + message + "\n").c_str(), stderr);
  }
  void Print(const std::string& text) override { std::fwrite(text.data(), 1, text.size(), stdout); }
  bool WatchesProgress() const override { return false; }
  bool Progress(uint32_t, uint32_t) override { return true; }
};

ToolOutput& Streams() {
  static StandardStreams streams;
  return streams;
}

// Per thread, so an output installed on one thread never receives the texts of commands run on
// another.
thread_local ToolOutput* current = nullptr;

ToolOutput& Output() {
  return current != nullptr ? *current : Streams();
}

}  // namespace

ScopedToolOutput::ScopedToolOutput(ToolOutput& output) : previous_(current) {
  current = &output;
}

ScopedToolOutput::~ScopedToolOutput() {
  current = previous_;
}

int Refuse(const std::string& message) {
  Output().Refusal(message);
  return kExitFailure;
}

void Note(const std::string& message) {
  Output().Note(message);
}

void Print(const std::string& text) {
  Output().Print(text);
}

std::function<bool(uint32_t, uint32_t)> TransferProgress() {
  // Empty when nothing watches; otherwise the lambda keeps the output that is current now, not
  // whichever is current when it is called.
  if (!Output().WatchesProgress()) return {};
  ToolOutput* output = &Output();
  return [output](uint32_t sent, uint32_t total) { return output->Progress(sent, total); };
}

std::vector<ToolCommand> AllCommands() {
  std::vector<ToolCommand> all;
  for (auto group : {NewInfoCommands, GeneratorCommands, FormulaSpectrumCommands, EditCommands,
                     ExportRenderCommands, OutputSettingsCommands, InstrumentCommands}) {
    for (ToolCommand& c : group()) all.push_back(std::move(c));
  }
  return all;
}

void RequireWritableName(const std::string& path) {
  if (path == "-")
    throw UsageError("\"-\" names standard input or output, not a file this command can write");
}

}  // namespace zel
