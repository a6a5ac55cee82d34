#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "forms/SegmentForm.h"
#include "tool/Options.h"

namespace zel {

// One field of a creation dialog offered as an option: its text goes into the field with
// the edit id, a time's unit into the unit list beside it.
struct FieldOption {
  OptionSpec optionSpec;
  int editId = 0;
  int unitListId = 0;  // 0 for a field without a unit
};

// Fills a creation dialog's form from the command line and presses its buttons as a user
// would: the edit start and period, the own fields (options not given keep the values the
// dialog shows, the file's remembered settings), "作成" with its period alignment, then the
// apply button of --op with the edit start question. Messages go to standard error with the
// dialog's words; refused or missing fields are named by their options.
class SegmentFormDriver {
 public:
  SegmentFormDriver(const ParsedOptions& options, std::vector<FieldOption> fields)
      : options_(options), fields_(std::move(fields)) {}

  // The result of the apply, or nothing with `exitCode` set. `prepare` runs after the form
  // opened and before the fields are typed (mode radio buttons, list selections).
  std::optional<DialogResult> Run(SegmentForm& form, int& exitCode,
                                  const std::function<void(SegmentForm&)>& prepare = {});

  // The options of a generator command: the frame's, its own and the editing ones.
  static std::vector<OptionSpec> Options(const std::vector<FieldOption>& fields);

 private:
  void EnterFields(SegmentForm& form);
  // The options of the fields whose "×" mark shows.
  std::string MarkedFields(const SegmentForm& form) const;

  const ParsedOptions& options_;
  std::vector<FieldOption> fields_;
};

}  // namespace zel
