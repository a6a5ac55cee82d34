/*
 * Binds form fields to their controls, turns their text into values and back, and sets the
 * validity mark. Each parser resets the value to a default when the text is refused, so a later
 * step never reads a stale number. TruncateToInt64 gives derived times a defined integer for any
 * double.
 */
#include "forms/FormField.h"

#include <cmath>

#include "model/NumericText.h"

namespace zel {

void WireField(FormField& field, int editId, int unitId, int markId) {
  field.editId = editId;
  field.unitId = unitId;
  field.markId = markId;
}

bool ParseField(TimeField& field) {
  if (TextToTime(field.text, field.unit, field.value)) return true;
  field.value = 0;
  return false;
}

bool ParseField(RealField& field) {
  if (TextToReal(field.text, field.value)) return true;
  field.value = 0.0;
  return false;
}

bool ParseField(CountField& field) {
  if (TextToCount(field.text, field.value)) return true;
  field.value = 1;
  return false;
}

void MarkValidity(FormField& field, bool valid) {
  field.valid = valid;
  field.markShown = !valid;
}

void MarkDerived(FormField& field) {
  MarkValidity(field, true);
}

void ShowTime(TimeField& field, int64_t value) {
  // An unset unit leaves the text empty, which is what the dialogs show then.
  TimeToTextInUnit(value, field.unit, field.text);
}

void LoadTime(TimeField& field, int64_t value, TimeUnit unit) {
  // Passing the unit through its list index turns a unit the table does not hold into kNone, so
  // ShowTime then writes an empty text.
  field.unit = TimeUnitAt(TimeUnitIndex(unit)).value_or(TimeUnit::kNone);
  ShowTime(field, value);
}

void ShowReal(RealField& field, double value) {
  field.text = RealToText(value);
}

void ShowCount(CountField& field, uint32_t value) {
  field.text = CountToText(value);
}

int64_t TruncateToInt64(double value) {
  if (std::isnan(value)) return 0;
  // 2^63 is exactly representable; every double below it truncates into range.
  constexpr double kLimit = 9223372036854775808.0;
  // Example: 1e19 is at or above the limit and gives INT64_MAX; -kLimit itself maps to INT64_MIN,
  // which equals it exactly.
  if (value >= kLimit) return INT64_MAX;
  if (value <= -kLimit) return INT64_MIN;
  return static_cast<int64_t>(value);
}

}  // namespace zel
