#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "model/TimeQuantity.h"

namespace zel {

// A message a dialog would show in a modal box. The forms only return it; a window shows
// it with an OK button (or OK and Cancel when it asks), a command-line tool prints it.
struct FormMessage {
  std::string text;
  bool asksOkCancel = false;
};

// "パラメータが不正です": a refused text or a failed generator check at Create.
extern const char kParameterInvalidText[];
// The opening of every alignment message: "サンプリング時間の整数倍にするため、".
extern const char kAlignmentLead[];

// One changed value of an alignment message: old text, a blank, the unit name, "　→　",
// the new text, a blank and the unit name ("1.25 uS　→　1 uS").
std::string AdjustmentChange(const std::string& oldText, TimeUnit unit, const std::string& newText);

// Asked before an apply that would leave `count` samples of the waveform NaN or infinite
// (OK/Cancel); none when count is 0.
std::optional<FormMessage> NonFiniteQuestion(uint32_t count);

// The lead, "[" name "] を調節します。\n\n", then the change:
// AlignmentMessage("期間", AdjustmentChange(...)).
std::string AlignmentMessage(const std::string& fieldName, const std::string& change);

}  // namespace zel
