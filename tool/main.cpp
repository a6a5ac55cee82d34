// zeltool: the waveform work of ZEL from the command line.
#include <cstdio>
#include <string>
#include <vector>

#include "app/AppInfo.h"
#include "tool/ManualPage.h"
#include "tool/ToolCommand.h"
#include "tool/ToolDocument.h"

namespace zel {
namespace {

// Declared ahead because the completion handler calls it, and it in turn builds the completion
// command.
std::vector<ToolCommand> ProgramCommands();

// The shell completion, made from the command table when asked for.
ToolCommand CompletionCommand() {
  return {"completion",
          "bash",
          "print the bash completion script",
          "Prints a bash completion script for zeltool's commands and options, made from the\n"
          "same table as this help; the package installs it as\n"
          "/usr/share/bash-completion/completions/zeltool. For one shell:\n"
          "  source <(zeltool completion bash)",
          {},
          1,
          1,
          [](const ParsedOptions& o) {
            if (o.Positionals()[0] != "bash") throw UsageError("only bash is known");
            // The script is made at run time from the table plus this completion command itself.
            Print(ZeltoolBashCompletion(ProgramCommands()));
            return kExitOk;
          }};
}

// The commands of the table and, for the shell only, the completion.
std::vector<ToolCommand> ProgramCommands() {
  // Rebuilt on every call; Main builds it once per run.
  std::vector<ToolCommand> all = AllCommands();
  all.push_back(CompletionCommand());
  return all;
}

std::string ToolHelp(const std::vector<ToolCommand>& commands) {
  std::string text =
      "usage: zeltool COMMAND [ARGUMENTS] [OPTIONS]\n"
      "       zeltool COMMAND --help\n"
      "       zeltool --version\n"
      "       zeltool --man-page   (zeltool(1) in roff, as `man zeltool` shows it)\n\n"
      "Creates, edits and inspects ZEL waveform files (.zel) and drives the QDM-359,\n"
      "computing exactly what the program's dialogs compute.\n\n"
      "Commands:\n";
  // Names are padded to the longest name plus two spaces so that summaries line up: beside a
  // 10-letter name, a 4-letter name gets 8 spaces.
  std::size_t width = 0;
  for (const ToolCommand& c : commands) width = std::max(width, c.name.size());
  for (const ToolCommand& c : commands)
    text += "  " + c.name + std::string(width - c.name.size() + 2, ' ') + c.summary + "\n";
  text +=
      "\nTimes are written with their unit right after the number (25mS, 1.5uS; the unit\n"
      "in any letter case), voltages as plain decimals (2.5, -1E-3, 5D-1).\n"
      "Exit status: 0 done, 1 refused or failed (files untouched), 2 wrong command line.\n"
      "ZELTOOL_TIME=SECONDS fixes the calendar second used for stamps and noise.\n";
  return text;
}

std::string Usage(const ToolCommand& c) {
  return "usage: zeltool " + c.name + " " + c.synopsis + "\n";
}

std::string CommandHelp(const ToolCommand& c) {
  std::string text = Usage(c) + "\n" + c.description + "\n";
  if (!c.options.empty()) text += "\nOptions:\n" + OptionsHelp(c.options);
  return text;
}

// Written straight to standard error, not through the current ToolOutput, followed by the usage
// line and a hint.
int UsageFailure(const ToolCommand& c, const std::string& message) {
  std::fputs(("zeltool " + c.name + ": " + message + "\n" + Usage(c) + "Try 'zeltool " + c.name +
              " --help'.\n")
                 .c_str(),
             stderr);
  return kExitUsage;
}

int Main(const std::vector<std::string>& args) {
  const std::vector<ToolCommand> commands = ProgramCommands();
  // With no arguments, the overall help goes to standard error and counts as a usage error (exit
  // 2).
  if (args.empty()) {
    std::fputs(ToolHelp(commands).c_str(), stderr);
    return kExitUsage;
  }
  // --version and --man-page act only when they stand alone; with more arguments they fall through
  // and end as unknown commands.
  if (args[0] == "--version" && args.size() == 1) {
    return Print(std::string("zeltool ") + ProgramVersionText() + "\n" + DriverLine() +
                 "\nCopyright (c) 2026 The ZEL developers. MIT License.\n"),
           kExitOk;
  }
  if (args[0] == "--man-page" && args.size() == 1)
    return Print(ZeltoolManualPage(commands)), kExitOk;
  // Help with one known name prints that command's help; an unknown name or extra arguments fall
  // through and end as the unknown command "help" or "--help".
  if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    if (args.size() == 2) {
      for (const ToolCommand& c : commands)
        if (c.name == args[1]) return Print(CommandHelp(c)), kExitOk;
    } else if (args.size() == 1) {
      return Print(ToolHelp(commands)), kExitOk;
    }
  }
  const ToolCommand* command = nullptr;
  // If a name appeared twice, the last entry in the table would win.
  for (const ToolCommand& c : commands)
    if (c.name == args[0]) command = &c;
  if (command == nullptr) {
    std::fputs(("zeltool: unknown command \"" + args[0] + "\"\nTry 'zeltool --help'.\n").c_str(),
               stderr);
    return kExitUsage;
  }
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  // A --help or -h before "--" wins over every other argument, even malformed ones, and skips the
  // ZELTOOL_TIME check; after "--" they are left to the parser.
  for (const std::string& a : rest) {
    if (a == "--") break;
    if (a == "--help" || a == "-h") return Print(CommandHelp(*command)), kExitOk;
  }
  std::string error;
  // Checked before parsing, so a bad ZELTOOL_TIME fails every command with exit 2, even one that
  // would stamp nothing.
  if (!CheckToolClock(error)) return UsageFailure(*command, error);
  ParsedOptions options;
  if (!ParseOptions(rest, command->options, command->minPositionals, command->maxPositionals,
                    options, error)) {
    return UsageFailure(*command, error);
  }
  // Only UsageError becomes exit 2 with the usage; any other exception leaves Main uncaught.
  try {
    return command->run(options);
  } catch (const UsageError& e) {
    return UsageFailure(*command, e.what());
  }
}

}  // namespace
}  // namespace zel

int main(int argc, char** argv) {
  // argv[0] is dropped, and the remaining arguments are copied as strings.
  return zel::Main(std::vector<std::string>(argv + 1, argv + argc));
}
