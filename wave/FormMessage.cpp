/*
 * Builds the Japanese texts a form shows when it adjusts a time field: the old and new values,
 * each followed by its unit's name, inside the alignment notice.
 */
#include "wave/FormMessage.h"

namespace zel {

const char kParameterInvalidText[] = "パラメータが不正です";
const char kAlignmentLead[] = "サンプリング時間の整数倍にするため、";

std::string AdjustmentChange(const std::string& oldText, TimeUnit unit,
                             const std::string& newText) {
  std::string unitName;
  TimeUnitText(unit, unitName);
  return oldText + " " + unitName + "　→　" + newText + " " + unitName;
}

std::string AlignmentMessage(const std::string& fieldName, const std::string& change) {
  return std::string(kAlignmentLead) + "[" + fieldName + "] を調節します。\n\n" + change;
}

}  // namespace zel
