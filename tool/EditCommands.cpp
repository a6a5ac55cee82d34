// The commands of the modification and external-data dialogs.
#include "tool/EditSession.h"
#include "tool/ToolCommand.h"
#include "wave/ModifyForm.h"
#include "wave/SegmentForm.h"

namespace zel {

namespace {

// The operations of "演算による修正", each with the field its value goes into (0: none).
struct OperationOption {
  OptionSpec spec;
  ModifyOperation operation;
  int editId;
};

const std::vector<OperationOption>& OperationOptions() {
  static const std::vector<OperationOption> options = {
      {{"--amplify", "GAIN", "増幅: multiply the copy by GAIN"},
       ModifyOperation::Amplify,
       modify_ids::kGain},
      {{"--shift", "V", "レベルシフト: add V to the copy"},
       ModifyOperation::LevelShift,
       modify_ids::kShift},
      {{"--remove-dc", "", "直流分除去: subtract the copy's mean"}, ModifyOperation::DcRemoval, 0},
      {{"--upper-limit", "V", "上限リミッタ: no sample above V"},
       ModifyOperation::UpperLimit,
       modify_ids::kUpperLimit},
      {{"--lower-limit", "V", "下限リミッタ: no sample below V"},
       ModifyOperation::LowerLimit,
       modify_ids::kLowerLimit},
  };
  return options;
}

std::vector<OptionSpec> ModifyOptions() {
  std::vector<OptionSpec> specs = {
      {"--copy-start", "TIME", "start of the stretch copied (default: the saved cursor)"},
      {"--copy-period", "TIME", "length of the stretch copied (default: the remembered one)"}};
  for (const OperationOption& op : OperationOptions()) specs.push_back(op.spec);
  for (const OptionSpec& s : EditOptions()) specs.push_back(s);
  return specs;
}

void TypeTime(ModifyForm& form, const ParsedOptions& o, const char* name, int edit, int unit) {
  if (const std::optional<TimeArgument> time = TimeOption(o, name)) {
    form.SetSelection(unit, time->unit);
    form.SetText(edit, time->text);
  }
}

std::optional<DialogResult> ModifyDialog(const ParsedOptions& o, const DialogInputs& inputs,
                                         int& exitCode) {
  exitCode = kExitFailure;
  const CombineOp op = OperationOf(o);
  ModifyForm form(inputs);
  if (!form.Open()) {
    Refuse(form.MemoryMessage());
    return std::nullopt;
  }
  TypeTime(form, o, "--start", frame_ids::kEditStart, frame_ids::kEditStartUnit);
  TypeTime(form, o, "--copy-start", modify_ids::kCopyStart, modify_ids::kCopyStartUnit);
  TypeTime(form, o, "--copy-period", frame_ids::kPeriod, frame_ids::kPeriodUnit);
  if (!form.CopyEnabled()) {
    Refuse("cannot copy: invalid or missing " +
           std::string(form.CopyStart().markShown ? "--copy-start " : "") +
           (form.CopyPeriod().markShown ? "--copy-period" : ""));
    return std::nullopt;
  }
  const ModifyForm::CopyResult copied = form.PressCopy();
  ShowMessages(copied.messages);
  if (!copied.copied) return std::nullopt;

  // The operations run in the order they were given; they accumulate on the copy.
  for (const std::string& name : o.Order()) {
    for (const OperationOption& option : OperationOptions()) {
      if (option.spec.name != name) continue;
      if (option.editId != 0) form.SetText(option.editId, *o.Value(name));
      form.SelectOperation(option.operation);
      if (!form.ExecuteEnabled()) {
        Refuse("cannot execute " + name + ": \"" + o.Value(name).value_or("") +
               "\" is not a number");
        return std::nullopt;
      }
      form.Execute();
    }
  }

  if (!form.ApplyEnabled(op)) {
    Refuse("cannot apply: invalid edit start --start (0 ... total time - sampling time)");
    return std::nullopt;
  }
  if (!AnswerApplyQuestion(form.ApplyQuestion(), o)) return std::nullopt;
  if (!form.ApplyToWaveform(op)) {
    Refuse(kParameterInvalidText);
    return std::nullopt;
  }
  exitCode = kExitOk;
  return form.Result();
}

int RunModify(const ParsedOptions& o) {
  return RunEditCommand(o, [&](const DialogInputs& inputs, int& exitCode) {
    return ModifyDialog(o, inputs, exitCode);
  });
}

}  // namespace

std::vector<ToolCommand> EditCommands() {
  return {
      {"modify",
       "FILE.zel [--copy-start TIME] [--copy-period TIME] [OPERATIONS] [--start TIME] [--op OP]",
       "copy a stretch, change it by arithmetic and combine it back, as 波形の修正",
       "Copies the stretch from --copy-start over --copy-period (shortened to the end of the\n"
       "waveform; start and period truncated to multiples of the sampling time, with the\n"
       "dialog's message), runs the operations given, in the order given (each at most once;\n"
       "they accumulate), and combines the result into the waveform at the edit start with\n"
       "--op. Without an operation the stretch is written back as it was copied (a copy to\n"
       "another place with --start). The edit counts as one edit, as in the window.",
       ModifyOptions(), 1, 1, RunModify},
  };
}

}  // namespace zel
