/*
 * Builds dialog message texts: the change line of an alignment, the lead sentence before it, and
 * the OK/Cancel question about samples that are not finite.
 */
#include "forms/FormMessage.h"

namespace zel {

const char kParameterInvalidText[] = "パラメータが不正です";
const char kAlignmentLead[] = "サンプリング時間の整数倍にするため、";

std::string AdjustmentChange(const std::string& oldText, TimeUnit unit,
                             const std::string& newText) {
  std::string unitName;
  // One unit name serves both sides of the arrow, so the old and new texts are read in the same
  // unit.
  TimeUnitText(unit, unitName);
  return oldText + " " + unitName + "　→　" + newText + " " + unitName;
}

std::optional<FormMessage> NonFiniteQuestion(uint32_t count) {
  if (count == 0) return std::nullopt;
  return FormMessage{"適用すると " + std::to_string(count) +
                         " 個のサンプルが数値でない値 (NaN) または無限大になります。\n\n"
                         "このまま適用しますか？",
                     true};
}

std::string AlignmentMessage(const std::string& fieldName, const std::string& change) {
  return std::string(kAlignmentLead) + "[" + fieldName + "] を調節します。\n\n" + change;
}

}  // namespace zel
