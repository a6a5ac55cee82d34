/*
 * Drives a segment creation form from parsed options the way a user would. Options builds the list
 * a generator command parses with. Run then opens the form, lets the caller prepare it, types the
 * field values, presses create and applies. EnterFields and MarkedFields both combine the fixed
 * start and period options with the command's own fields: the first types values in, the second
 * names the fields the form marks when it refuses. The options are held by reference and must
 * outlive the driver.
 */
#include "tool/SegmentFormDriver.h"

#include "tool/EditSession.h"
#include "tool/ToolCommand.h"

namespace zel {

namespace {

// The period takes a time with a unit, so it carries both an edit id and a unit list id.
const FieldOption kPeriodOption = {{"--period", "TIME", "period: the length of the segment"},
                                   frame_ids::kPeriod,
                                   frame_ids::kPeriodUnit};
// This option is not added to the list Options builds; its spec serves EnterFields for finding the
// option by name.
const FieldOption kStartOption = {
    {"--start", "", ""}, frame_ids::kEditStart, frame_ids::kEditStartUnit};

}  // namespace

std::vector<OptionSpec> SegmentFormDriver::Options(const std::vector<FieldOption>& fields) {
  // The period comes first, followed by the command's own fields and then the editing options.
  std::vector<OptionSpec> optionSpecs = {kPeriodOption.optionSpec};
  for (const FieldOption& f : fields) optionSpecs.push_back(f.optionSpec);
  for (const OptionSpec& s : EditOptions()) optionSpecs.push_back(s);
  return optionSpecs;
}

void SegmentFormDriver::EnterFields(SegmentForm& form) {
  // The start is typed before the period, then the command's fields in their given order; options
  // not given are skipped, so the form keeps what it showed.
  std::vector<FieldOption> all = {kStartOption, kPeriodOption};
  all.insert(all.end(), fields_.begin(), fields_.end());
  for (const FieldOption& f : all) {
    if (!options_.Has(f.optionSpec.name)) continue;
    if (f.unitListId != 0) {
      // The unit list gets the option's unit before its text goes into the edit field.
      const TimeArgument time = *TimeOption(options_, f.optionSpec.name);
      form.SetSelection(f.unitListId, time.unit);
      form.SetText(f.editId, time.text);
    } else {
      form.SetText(f.editId, *options_.Value(f.optionSpec.name));
    }
  }
}

std::string SegmentFormDriver::MarkedFields(const SegmentForm& form) const {
  // The start and period are added here although they are not in fields_, so a marked frame field
  // is also reported by its option name.
  std::vector<std::pair<int, std::string>> names = {{frame_ids::kEditStart, "--start"},
                                                    {frame_ids::kPeriod, "--period"}};
  for (const FieldOption& f : fields_) names.emplace_back(f.editId, f.optionSpec.name);
  return MarkedOptions(form.Fields(), names);
}

std::optional<DialogResult> SegmentFormDriver::Run(
    SegmentForm& form, int& exitCode, const std::function<void(SegmentForm&)>& prepare) {
  // Set to failure first, so every early return reports failure; only ApplyForm is handed exitCode
  // to set it otherwise.
  exitCode = kExitFailure;
  OperationOf(options_);  // a wrong --op is a usage error before any work
  if (!form.Open()) {
    Refuse(form.MemoryMessage());
    return std::nullopt;
  }
  if (prepare) prepare(form);
  EnterFields(form);

  if (!form.CreateEnabled()) {
    const std::string marked = MarkedFields(form);
    // If no field is marked, the generic parameter text is shown instead of an empty list.
    Refuse(marked.empty() ? std::string(kParameterInvalidText)
                          : "cannot create: invalid or missing " + marked);
    return std::nullopt;
  }
  const SegmentForm::CreateResult created = form.CreateSegment();
  // Messages are shown before the check, so a refused creation still reports why.
  ShowMessages(created.messages);
  if (!created.created) return std::nullopt;
  return ApplyForm(form, options_, exitCode);
}

}  // namespace zel
