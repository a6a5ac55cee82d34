#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "forms/DialogRunner.h"
#include "forms/FormField.h"
#include "forms/FormMessage.h"
#include "tool/EditReport.h"
#include "tool/Options.h"
#include "tool/TimeArgument.h"
#include "tool/ToolCommand.h"
#include "wave/SampleOps.h"

namespace zel {

// The options every editing command shares: where to write, the combine operation and what
// to do when the edit start is not a multiple of the sampling time.
std::vector<OptionSpec> EditOptions();

// --op replace|add|subtract|multiply (replace when not given); a usage error otherwise.
CombineOp OperationOf(const ParsedOptions& o);

// A time option split into number text and unit; a usage error for a missing unit.
std::optional<TimeArgument> TimeOption(const ParsedOptions& o, const std::string& name);

// The options of the fields whose "×" mark shows, given which option types into which
// field (edit id); two options may type into one field ("--rms/--pp").
std::string MarkedOptions(const std::vector<const FormField*>& fields,
                          const std::vector<std::pair<int, std::string>>& optionOfField);

// Prints the messages a dialog would show, on standard error.
void ShowMessages(const std::vector<FormMessage>& messages);

// The edit start question before an apply: the dialog asks OK/Cancel; the tool answers OK
// (applies at the truncated start) and prints the question, unless --exact-start asks it to
// cancel. False for Cancel, with the refusal printed.
bool AnswerApplyQuestion(const std::optional<FormMessage>& question, const ParsedOptions& o);

// "cannot apply: invalid edit start --start …"; gives the failure exit code.
int RefuseEditStart();

// Presses the apply button of --op on a form whose work buffer is ready (a creation,
// modification or conversion form): refuses an invalid edit start, answers the edit start
// question, combines, and gives the form's result with `exitCode` set to success.
template <typename Form>
std::optional<DialogResult> ApplyForm(Form& form, const ParsedOptions& o, int& exitCode) {
  const CombineOp op = OperationOf(o);
  if (!form.ApplyEnabled(op)) {
    RefuseEditStart();
    return std::nullopt;
  }
  if (!AnswerApplyQuestion(form.ApplyQuestion(), o)) return std::nullopt;
  if (!form.ApplyToWaveform(op)) {
    RefuseEditStart();
    return std::nullopt;
  }
  exitCode = kExitOk;
  return form.Result();
}

// A dialog run by a command: given what the dialog receives, it gives the result of an
// apply, or nothing with `exitCode` set when it refused.
using ToolDialog = std::function<std::optional<DialogResult>(const DialogInputs&, int& exitCode)>;

// Runs an editing command on the file named first: loads it, refuses a file whose editing
// is locked, runs the dialog at the view's cursor through the dialog runner (one DocumentEdit,
// as in the window: settings write-back, undo, edit counter, stamp) and saves to --output or
// the file. On any refusal no file is written. `record` is the dialog's record among the
// file's remembered settings (--defaults opens the dialog without it); standard output gets
// the edit's line, or with --json its object.
int RunEditCommand(const ParsedOptions& o, SettingsRecord record, const ToolDialog& dialog);

}  // namespace zel
