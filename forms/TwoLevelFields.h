#pragma once

#include "forms/FormField.h"

namespace zel {

// Control ids of the initial and final value shared by the ramp and exponential dialogs.
namespace level_ids {
inline constexpr int kInitial = 1035;  // v0
inline constexpr int kInitialMark = 1134;
inline constexpr int kFinal = 1036;  // v1
inline constexpr int kFinalMark = 1132;
}  // namespace level_ids

// The initial and final value of the ramp and exponential dialogs: both must be accepted
// and differ; when they are exactly equal both marks show, whatever the texts.
struct TwoLevelFields {
  RealField initial;
  RealField final;

  TwoLevelFields();
  void Load(double initialValue, double finalValue);
  // Validates both and the equality; gives whether both are valid and differ.
  bool Validate();
  // Both texts accepted (Create).
  bool Parse();
};

}  // namespace zel
