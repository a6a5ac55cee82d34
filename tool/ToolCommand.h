#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tool/Options.h"

namespace zel {

// Exit codes of every command.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;  // refused or failed; files untouched
inline constexpr int kExitUsage = 2;    // the command line itself is wrong

// One row of the tool's command table: its name, its help and its handler. The handler gets
// the strictly parsed arguments and returns an exit code.
struct ToolCommand {
  std::string name;
  std::string synopsis;     // the arguments after the name, e.g. "FILE.zel [--json]"
  std::string summary;      // one line for the command list
  std::string description;  // what it does, for its --help
  std::vector<OptionSpec> options;
  std::size_t minPositionals = 0;
  std::size_t maxPositionals = 0;
  std::function<int(const ParsedOptions&)> run;
};

// A handler found the command line wrong in a way the parser cannot see (conflicting or
// malformed option values); the tool prints the message with the command's usage.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Where the commands' texts go. zeltool prints them; a caller in the same process (the
// Python module) puts its own in place for as long as a ScopedToolOutput lives, on its thread.
class ToolOutput {
 public:
  virtual ~ToolOutput() = default;
  // The refusal that ends a command; a note the command goes on after; standard output.
  virtual void Refusal(const std::string& message) = 0;
  virtual void Note(const std::string& message) = 0;
  virtual void Print(const std::string& text) = 0;
  // Whether it watches transfers, and how far one has come in bytes; false stops it.
  virtual bool WatchesProgress() const = 0;
  virtual bool Progress(uint32_t sent, uint32_t total) = 0;
};

class ScopedToolOutput {
 public:
  explicit ScopedToolOutput(ToolOutput& output);
  ~ScopedToolOutput();
  ScopedToolOutput(const ScopedToolOutput&) = delete;
  ScopedToolOutput& operator=(const ScopedToolOutput&) = delete;

 private:
  ToolOutput* previous_;
};

// Prints "zeltool: " and the message on standard error; gives kExitFailure.
int Refuse(const std::string& message);
// Prints a note on standard error ("zeltool: " and the message); the command goes on.
void Note(const std::string& message);
// Writes text to standard output as it is.
void Print(const std::string& text);
// A usage error when the file a command would write is named "-": only export and spectrum
// write to standard output, and no command makes a file of that name.
void RequireWritableName(const std::string& path);
// The watcher a transfer reports its progress to: none for zeltool, so its block goes out in
// one write; the output in place when that watches.
std::function<bool(uint32_t sent, uint32_t total)> TransferProgress();

// The command groups, one file each.
std::vector<ToolCommand> NewInfoCommands();
std::vector<ToolCommand> ExportRenderCommands();
std::vector<ToolCommand> GeneratorCommands();
std::vector<ToolCommand> EditCommands();
std::vector<ToolCommand> OutputSettingsCommands();
std::vector<ToolCommand> InstrumentCommands();
// "driver: libzelftdi.so (libftdi1)", or why none could be bound, for zeltool --version.
std::string DriverLine();
std::vector<ToolCommand> FormulaSpectrumCommands();
// Every command, in the order the help lists them.
std::vector<ToolCommand> AllCommands();

}  // namespace zel
