#include "forms/TwoLevelFields.h"

namespace zel {

TwoLevelFields::TwoLevelFields() {
  WireField(initial, level_ids::kInitial, 0, level_ids::kInitialMark);
  WireField(final, level_ids::kFinal, 0, level_ids::kFinalMark);
}

void TwoLevelFields::Load(double initialValue, double finalValue) {
  ShowReal(initial, initialValue);
  ShowReal(final, finalValue);
}

bool TwoLevelFields::Validate() {
  MarkValidity(initial, ParseField(initial));
  MarkValidity(final, ParseField(final));
  // Refused texts count as 0, so a refused text beside a 0 shows both marks, as it should.
  if (initial.value == final.value) {
    MarkValidity(initial, false);
    MarkValidity(final, false);
  }
  return initial.valid && final.valid;
}

bool TwoLevelFields::Parse() {
  const bool initialOk = ParseField(initial);
  return ParseField(final) && initialOk;
}

}  // namespace zel
