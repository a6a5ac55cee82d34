/*
 * Holds the machinery every editing command shares: the common option list, reading --op and time
 * options, naming marked fields, printing dialog messages and answering the edit start question.
 * RunEditCommand drives one command in a fixed order: check the output name, load the file, refuse
 * a locked file, run the command's dialog through RunEditDialog, then save and report. The
 * commands call the smaller helpers from inside their dialog callbacks, where a usage error thrown
 * by OperationOf or TimeOption ends the command before any file is written.
 */
#include "tool/EditSession.h"

#include "model/NumericText.h"
#include "tool/EditReport.h"
#include "tool/ToolCommand.h"
#include "tool/ToolDocument.h"
#include "tool/ToolFile.h"

namespace zel {

std::vector<OptionSpec> EditOptions() {
  return {
      {"--start", "TIME", "edit start (default: the cursor position saved in the file)"},
      {"--op", "OP", "replace (default), add, subtract or multiply: the apply button"},
      {"--exact-start", "", "refuse an edit start that is not a multiple of the sampling time"},
      {"--output", "OUT.zel", "write the result here and leave FILE.zel as it is"},
      {"--defaults", "", "start from the dialog's defaults, not the values remembered in the file"},
      {"--json", "",
       "print the values of every field used, the edit and its samples as one JSON object"},
  };
}

CombineOp OperationOf(const ParsedOptions& o) {
  // Any other text throws a usage error, so commands call this early to fail before any work.
  const std::string op = o.Value("--op").value_or("replace");
  if (op == "replace") return CombineOp::Replace;
  if (op == "add") return CombineOp::Add;
  if (op == "subtract") return CombineOp::Subtract;
  if (op == "multiply") return CombineOp::Multiply;
  throw UsageError("--op is replace, add, subtract or multiply");
}

std::optional<TimeArgument> TimeOption(const ParsedOptions& o, const std::string& name) {
  const std::optional<std::string> value = o.Value(name);
  if (!value) return std::nullopt;
  TimeArgument time;
  std::string error;
  // The number may still be bad, and the field will later refuse and mark it; only a missing or
  // unknown unit is a usage error here, e.g. "5" with no unit.
  if (!ParseTimeArgument(*value, time, error)) {
    // A number the field refuses is the field's business; only the unit must be there.
    std::string number;
    int unit = 0;
    const bool split = SplitTotalTimeArgument(*value, number, unit, error);
    const std::optional<TimeUnit> typedIn = TimeUnitAt(unit);
    if (!split || !typedIn || typedIn == TimeUnit::kNone)
      throw UsageError(name + ": \"" + *value + "\" needs a unit (nS, uS, mS, S)");
    time.text = number;
    time.unit = *typedIn;
  }
  return time;
}

// Fields are taken in the order given and only those whose mark shows; every option mapped to a
// field is joined with "/", a field with none shows as "field N", and the entries are joined with
// ", ". No marked field gives an empty string, which callers test.
std::string MarkedOptions(const std::vector<const FormField*>& fields,
                          const std::vector<std::pair<int, std::string>>& optionOfField) {
  std::string names;
  for (const FormField* field : fields) {
    if (!field->markShown) continue;
    std::string name;
    for (const auto& [editId, option] : optionOfField)
      if (editId == field->editId) name += (name.empty() ? "" : "/") + option;
    if (name.empty()) name = "field " + std::to_string(field->editId);
    names += (names.empty() ? "" : ", ") + name;
  }
  return names;
}

void ShowMessages(const std::vector<FormMessage>& messages) {
  for (const FormMessage& m : messages) Note(m.text);
}

int RefuseEditStart() {
  return Refuse("cannot apply: invalid edit start --start (0 ... total time - sampling time)");
}

// No question means the apply goes ahead. Otherwise the question is printed, and --exact-start
// turns it into a refusal.
bool AnswerApplyQuestion(const std::optional<FormMessage>& question, const ParsedOptions& o) {
  if (!question) return true;
  Note(question->text);
  if (o.Has("--exact-start")) {
    Refuse("not applied: the edit start is not a multiple of the sampling time (--exact-start)");
    return false;
  }
  return true;
}

int RunEditCommand(const ParsedOptions& o, SettingsRecord record, const ToolDialog& dialog) {
  const std::string path = o.Positionals()[0];
  // The output defaults to the input file; its name is checked before loading, so a bad name fails
  // before any work.
  const std::string out = o.Value("--output").value_or(path);
  RequireWritableName(out);
  ToolFile source(path);
  const FileResult& loaded = source.Loaded();
  WaveformSession& file = source.Session();
  if (!loaded.ok) return Refuse(path + ": " + loaded.message);
  if (!loaded.notice.empty()) Note(path + ": " + loaded.notice);
  // A file with editing locked is refused before any dialog runs.
  if (file.Flags().editAllowed == 0)
    return Refuse(path + ": editing is locked in this file (編集禁止)");

  int exitCode = kExitFailure;
  std::optional<DialogResult> applied;
  const std::optional<EditSpan> span =
      RunEditDialog(file.Doc(), ToolCursorPosition(file), [&](const DialogInputs& inputs) {
        DialogInputs given = inputs;
        // With --defaults the dialog sees its own record reset; the callback's copy is changed and
        // the inputs stay as received.
        if (o.Has("--defaults")) given.settings = WithDefaultRecord(inputs.settings, record);
        applied = dialog(given, exitCode);
        // The file goes on remembering what the other dialogs were last given.
        if (applied && o.Has("--defaults")) {
          // The other records come from the inputs the dialog received, and only the command's own
          // record comes from what the dialog wrote back.
          applied->settings = WithWrittenRecord(inputs.settings, applied->settings, record);
        }
        return applied;
      });
  // No span means the dialog did not apply; its exit code is returned and nothing is saved.
  if (!span) return exitCode;
  const FileResult saved = SaveToolFile(file, out);
  if (!saved.ok) return Refuse(out + ": " + saved.message);
  // The end is clipped to the current sample count, so the reported range never passes the end of
  // the waveform.
  const uint32_t end = std::min(span->end, file.Doc().SampleCount());
  if (o.Has("--json")) {
    Print(EditJson(o, record, *applied, file.Doc().EditCount(), span->start, end));
  } else {
    Print("edit " + Int64ToText(file.Doc().EditCount()) + ": samples " + CountToText(span->start) +
          " to " + CountToText(end) + "\n");
  }
  return kExitOk;
}

}  // namespace zel
