#pragma once

#include <cstdint>
#include <string>

#include "model/TimeQuantity.h"

namespace zel {

// One edit field of a dialog: the text as typed, the unit chosen beside it (time fields
// only), the value taken at the last validation and whether it passed. The control ids
// let a window map the field onto its widgets; 0 means the field has no such control.
// A derived field (computed from another one in the current mode) counts as valid and
// hides its mark; a window shows `text` and greys the edit while `enabled` is false.
struct FormField {
  int editId = 0;
  int unitId = 0;  // unit list beside a time field
  int markId = 0;  // the "×" mark
  std::string text;
  TimeUnit unit = TimeUnit::kNone;
  bool valid = false;
  bool markShown = false;
  bool enabled = true;
};

struct TimeField : FormField {
  int64_t value = 0;  // ns
};

struct RealField : FormField {
  double value = 0.0;
};

struct CountField : FormField {
  uint32_t value = 1;
};

// Gives the field its controls (0 for a control it does not have).
void WireField(FormField& field, int editId, int unitId, int markId);

// Parsers of the field rules: a refused text sets the value to 0 (a count to 1) and gives
// false. They leave `valid` and the mark alone; the caller adds its range check.
bool ParseField(TimeField& field);
bool ParseField(RealField& field);
bool ParseField(CountField& field);

// Sets the validity and shows the mark exactly when the field is invalid.
void MarkValidity(FormField& field, bool valid);
// A field computed from another one: valid, mark hidden.
void MarkDerived(FormField& field);

// Field texts as a dialog fills them: a time in the field's unit (empty without a unit),
// a real with three decimals, a count in plain digits.
void ShowTime(TimeField& field, int64_t value);
void ShowReal(RealField& field, double value);
void ShowCount(CountField& field, uint32_t value);
// Fills a time field from a remembered value and unit; a unit outside the table (a
// damaged file) counts as none chosen.
void LoadTime(TimeField& field, int64_t value, TimeUnit unit);

// Truncation toward zero that stays defined for every double: NaN gives 0, values beyond
// the int64 range saturate. Derived times (a phase or a start voltage turned into ns) go
// through it, since a huge saturated time can make their products leave the range.
int64_t TruncateToInt64(double value);

}  // namespace zel
