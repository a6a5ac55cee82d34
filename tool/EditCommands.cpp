// The commands of the modification and external-data dialogs.
#include "app/AppInfo.h"
#include "forms/ExternalForm.h"
#include "forms/ModifyForm.h"
#include "forms/SegmentForm.h"
#include "tool/EditSession.h"
#include "tool/TableData.h"
#include "tool/ToolCommand.h"
#include "tool/ToolFile.h"

namespace zel {

namespace {

// The operations of "演算による修正", each with the field its value goes into (0: none).
struct OperationOption {
  // Matched by name against the options in the order they were given, to find which operation an
  // option selects.
  OptionSpec optionSpec;
  ModifyOperation operation;
  // The form field the option's value is typed into before the operation is selected; 0 for an
  // operation without a value (--remove-dc), so nothing is typed.
  int editId;
};

// A function-local static built on the first call and returned by reference, so the option list
// and the dialog walk the same entries in the same order.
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

// The copy times come first, then each operation's option in table order, then the options every
// editing command shares.
std::vector<OptionSpec> ModifyOptions() {
  std::vector<OptionSpec> optionSpecs = {
      {"--copy-start", "TIME", "start of the stretch copied (default: the saved cursor)"},
      {"--copy-period", "TIME", "length of the stretch copied (default: the remembered one)"}};
  for (const OperationOption& op : OperationOptions()) optionSpecs.push_back(op.optionSpec);
  for (const OptionSpec& s : EditOptions()) optionSpecs.push_back(s);
  return optionSpecs;
}

// ApplyForm on a form that can tell how many samples its apply leaves NaN or infinite; a
// note counts them, since export writes them as nan and inf and import refuses those.
template <typename Form>
std::optional<DialogResult> ApplyNotingNonFinite(Form& form, const ParsedOptions& o,
                                                 int& exitCode) {
  // Counted before ApplyForm, for the combine operation --op names; the note is printed only when
  // the apply succeeded, e.g. a count of 3 gives "3 samples came out nan or inf".
  const uint32_t nonFinite = form.NonFiniteCount(OperationOf(o));
  std::optional<DialogResult> result = ApplyForm(form, o, exitCode);
  if (result && nonFinite > 0) Note(std::to_string(nonFinite) + " samples came out nan or inf");
  return result;
}

// When the option is absent nothing is typed, so the field keeps the value it opened with;
// otherwise the unit selection is set first, then the number text. A missing unit throws a usage
// error from TimeOption.
template <typename Form>
void TypeTime(Form& form, const ParsedOptions& o, const char* name, int edit, int unit) {
  if (const std::optional<TimeArgument> time = TimeOption(o, name)) {
    form.SetSelection(unit, time->unit);
    form.SetText(edit, time->text);
  }
}

std::optional<DialogResult> ModifyDialog(const ParsedOptions& o, const DialogInputs& inputs,
                                         int& exitCode) {
  // Every early return below reports failure; only ApplyForm sets success.
  exitCode = kExitFailure;
  OperationOf(o);  // a wrong --op is a usage error before any work
  ModifyForm form(inputs);
  if (!form.Open()) {
    Refuse(form.MemoryMessage());
    return std::nullopt;
  }
  TypeTime(form, o, "--start", frame_ids::kEditStart, frame_ids::kEditStartUnit);
  TypeTime(form, o, "--copy-start", modify_ids::kCopyStart, modify_ids::kCopyStartUnit);
  // The copy period is typed into the shared period field, which the copy reads.
  TypeTime(form, o, "--copy-period", frame_ids::kPeriod, frame_ids::kPeriodUnit);
  // When the copy button is off, the refusal lists the copy fields that show a mark, e.g. "cannot
  // copy: invalid or missing --copy-period".
  if (!form.CopyEnabled()) {
    Refuse("cannot copy: invalid or missing " +
           MarkedOptions(form.Fields(), {{modify_ids::kCopyStart, "--copy-start"},
                                         {frame_ids::kPeriod, "--copy-period"}}));
    return std::nullopt;
  }
  // The copy's messages are printed whether or not it worked; a failed copy returns with those
  // messages as its only explanation.
  const ModifyForm::CopyResult copied = form.PressCopy();
  ShowMessages(copied.messages);
  if (!copied.copied) return std::nullopt;

  // The operations run in the order they were given; they accumulate on the copy.
  for (const std::string& name : o.Order()) {
    for (const OperationOption& option : OperationOptions()) {
      if (option.optionSpec.name != name) continue;
      // The value is typed before the operation is selected, so ExecuteEnabled judges the number
      // the user gave.
      if (option.editId != 0) form.SetText(option.editId, *o.Value(name));
      form.SelectOperation(option.operation);
      // A refused operation stops the command before anything is applied to the waveform.
      if (!form.ExecuteEnabled()) {
        Refuse("cannot execute " + name + ": \"" + o.Value(name).value_or("") +
               "\" is not a number");
        return std::nullopt;
      }
      // Each Execute changes the copy in place, so order matters: for a copied sample x, --amplify
      // 2 --shift 1 gives 2x+1, while --shift 1 --amplify 2 gives 2x+2.
      form.Execute();
    }
  }

  // The changed copy is combined into the waveform at the edit start with --op.
  return ApplyNotingNonFinite(form, o, exitCode);
}

int RunModify(const ParsedOptions& o) {
  // The modify dialog reads and writes back the kModify record; RunEditCommand loads, runs and
  // saves around it.
  return RunEditCommand(o, SettingsRecord::kModify, [&](const DialogInputs& inputs, int& exitCode) {
    return ModifyDialog(o, inputs, exitCode);
  });
}

// Import's own options come first, then the table data options, then the shared editing options.
std::vector<OptionSpec> ImportOptions() {
  std::vector<OptionSpec> optionSpecs = {
      {"--data-sampling", "TIME",
       "time between two values of the data (a .zel file brings its own; default: the "
       "remembered one)"},
      {"--from", "TIME", "conversion start on the data's time axis (default 0)"},
      {"--from-value", "N", "conversion start as the number of the value, counted from 1"},
      {"--period", "TIME", "length converted (default: from the start to the end of the data)"},
      {"--factor", "A", "amplitude factor (振幅係数; default: the remembered one)"},
      {"--offset", "V", "offset added after the factor (default: the remembered one)"},
      {"--interpolation", "MODE",
       "none (補間なし) or linear (直線補間; default: the remembered one)"}};
  for (const OptionSpec& s : TableDataOptions()) optionSpecs.push_back(s);
  for (const OptionSpec& s : EditOptions()) optionSpecs.push_back(s);
  return optionSpecs;
}

std::optional<DialogResult> ImportDialog(const ParsedOptions& o, const DialogInputs& inputs,
                                         int& exitCode) {
  exitCode = kExitFailure;
  // Called only for its usage error, so a wrong --op fails before the form opens.
  OperationOf(o);  // a wrong --op is a usage error before any work
  // The two options choose different ways of giving the start, so giving both is refused before
  // any work.
  if (o.Has("--from") && o.Has("--from-value"))
    throw UsageError("--from and --from-value exclude each other");
  // -1 means the option was not given and the remembered selection stays; otherwise it is the
  // selection index: 0 for none, 1 for linear.
  int interpolation = -1;
  if (auto mode = o.Value("--interpolation")) {
    if (*mode != "none" && *mode != "linear") throw UsageError("--interpolation is none or linear");
    interpolation = *mode == "linear" ? 1 : 0;
  }
  ExternalForm form(inputs);
  if (!form.Open()) {
    Refuse(form.MemoryMessage());
    return std::nullopt;
  }
  // The second positional argument, DATA.
  const std::string& data = o.Positionals()[1];
  // Three sources are tried in order: values in memory under that name, a waveform file recognised
  // by its name, and otherwise text or WAV data through LoadTableData, which prints its own
  // refusals.
  if (const std::optional<std::span<const double>> values = LentValuesNamed(data)) {
    if (HasTableDataOption(o))
      throw UsageError("the table and channel options are for files, not values in memory");
    const ExternalForm::ActionResult loaded = form.LoadValues(data, *values, 0);
    ShowMessages(loaded.messages);
    // Success is judged by Loaded, not by the messages; Refuse is called only when the form said
    // nothing, so a failure always prints at least one line.
    if (!form.Loaded()) {
      if (loaded.messages.empty()) Refuse("no data read from " + data);
      return std::nullopt;
    }
  } else if (IsWaveformFileName(data)) {
    if (HasTableDataOption(o))
      throw UsageError("the table and channel options are for text and WAV data, not .zel");
    const ExternalForm::ActionResult loaded = form.LoadFile(data, FileLayoutKind());
    ShowMessages(loaded.messages);
    if (!form.Loaded()) {
      if (loaded.messages.empty()) Refuse("no data read from " + data);
      return std::nullopt;
    }
  } else if (!LoadTableData(o, data, form)) {
    return std::nullopt;
  }

  // The period follows the data, e and the start, so it is typed after them.
  TypeTime(form, o, "--data-sampling", external_ids::kDataSampling,
           external_ids::kDataSamplingUnit);
  // --from-value switches the start to number mode and --from to time mode; with neither, the
  // start keeps whichever mode it opened with.
  if (o.Has("--from-value")) {
    form.SetStartByNumber(true);
    form.SetText(external_ids::kStartNumber, *o.Value("--from-value"));
  } else if (o.Has("--from")) {
    form.SetStartByNumber(false);
    TypeTime(form, o, "--from", external_ids::kStartTime, external_ids::kStartTimeUnit);
  }
  TypeTime(form, o, "--period", frame_ids::kPeriod, frame_ids::kPeriodUnit);
  if (auto factor = o.Value("--factor")) form.SetText(external_ids::kAmplitude, *factor);
  if (auto offset = o.Value("--offset")) form.SetText(external_ids::kOffset, *offset);
  // Only set when --interpolation was given.
  if (interpolation >= 0) form.SetSelection(external_ids::kInterpolation, interpolation);
  TypeTime(form, o, "--start", frame_ids::kEditStart, frame_ids::kEditStartUnit);

  // The fields that show a mark are named for the refusal; interpolation is a selection that is
  // not in the field list, so its mark is checked and appended separately. When nothing is marked,
  // the refusal blames the data's length instead, e.g. marks on --period and --factor give "cannot
  // convert: invalid or missing --period, --factor".
  if (!form.ConvertEnabled()) {
    std::string marked =
        MarkedOptions(form.Fields(), {{external_ids::kDataSampling, "--data-sampling"},
                                      {external_ids::kStartTime, "--from"},
                                      {external_ids::kStartNumber, "--from-value"},
                                      {frame_ids::kPeriod, "--period"},
                                      {external_ids::kAmplitude, "--factor"},
                                      {external_ids::kOffset, "--offset"}});
    if (form.InterpolationMarkShown())
      marked += (marked.empty() ? "" : ", ") + std::string("--interpolation");
    Refuse(marked.empty() ? "cannot convert: the data lasts less than one sampling time"
                          : "cannot convert: invalid or missing " + marked);
    return std::nullopt;
  }
  // Convert fills the form's work buffer; when it fails, the command returns after printing its
  // messages.
  const ExternalForm::ActionResult converted = form.Convert();
  ShowMessages(converted.messages);
  if (!converted.done) return std::nullopt;
  return ApplyNotingNonFinite(form, o, exitCode);
}

int RunImport(const ParsedOptions& o) {
  // The import dialog reads and writes back the kExternal record.
  return RunEditCommand(
      o, SettingsRecord::kExternal,
      [&](const DialogInputs& inputs, int& exitCode) { return ImportDialog(o, inputs, exitCode); });
}

}  // namespace

// Registers the two commands, each with its usage line, summary, help text, option list and
// runner; the help text states what the dialogs do.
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
      {"import",
       "FILE.zel DATA [--skip-lines N] [--delimiter D] [--decimal-comma] [--column K] "
       "[--time-column K] [--channel K] [--data-sampling TIME] [--from TIME | --from-value N] "
       "[--period TIME] [--factor A] [--offset V] [--interpolation none|linear] [--start TIME] "
       "[--op OP]",
       "convert external data (a text table, WAV or .zel) into the waveform, as 外部データの変換",
       "Reads DATA as a waveform file when its name ends in \"zel\" (any letter case), as a\n"
       "WAV file when it has a WAV header (integer samples as fractions of full scale, float\n"
       "samples as they are; the frame rate gives the data sampling time, rounded to whole\n"
       "ns with a note), else as a text table: --skip-lines lines are passed over (and a\n"
       "UTF-8 byte-order mark), then every non-blank line holds a number in the --column\n"
       "(and the --time-column, whose times in seconds must rise by a constant step and give\n"
       "the data sampling time). A table whose lines have several fields needs --column, a\n"
       "WAV file of several channels --channel; a refusal names the line and column. The\n"
       "values, taken --data-sampling apart, are resampled onto the waveform's sampling time\n"
       "from the conversion start over --period (aligned to the sampling time with the\n"
       "dialog's message), holding each value (none) or interpolating linearly, scaled as\n"
       "value x factor + offset, and combined into the waveform at the edit start with --op.\n"
       "The edit counts as one edit, as in the window.",
       ImportOptions(), 2, 2, RunImport},
  };
}

}  // namespace zel
