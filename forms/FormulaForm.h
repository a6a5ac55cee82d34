#pragma once

#include <optional>
#include <string>
#include <vector>

#include "forms/FormulaSettings.h"
#include "forms/SegmentForm.h"
#include "wave/FormulaExpression.h"

namespace zel {

namespace formula_ids {
inline constexpr int kExpression = 1300;  // the edit of the formula drop-down
inline constexpr int kExpressionMark = 1301;
inline constexpr int kExpressionError = 1302;  // the static under it naming the fault
inline constexpr int kHistory = 1303;          // the drop-down of the last formulas
}  // namespace formula_ids

// The formula dialog "数式波形の作成": every sample of the segment is the value of a typed
// expression over t, T, n, s and x (FormulaExpression). The expression is checked on every
// change; a refused one shows its mark and names the position of the fault. Create refuses
// a value that is not finite and names the first such sample's time. Its remembered
// settings (period, last formulas) come from and go to the settings file, not the document.
class FormulaForm : public SegmentForm {
 public:
  FormulaForm(const DialogInputs& inputs, FormulaSettings remembered);

  const char* Caption() const override { return "数式波形の作成"; }
  const char* MemoryMessage() const override {
    return "数式波形作成のためのメモリが確保できませんでした";
  }

  const FormField& Expression() const { return expression_; }
  // Names the fault of the expression; empty while it is accepted.
  const std::string& ExpressionError() const { return error_; }
  // The formulas the drop-down offers, newest first.
  const std::vector<std::string>& History() const { return remembered_.history; }
  // What the settings file keeps after an apply: the period and the formula, put first in
  // the list of the last ones.
  FormulaSettings Remembered() const;

 protected:
  void LoadOwnFields(const CreationSettings& settings) override;
  bool ValidateOwnFields() override;
  bool ParseOwnFields() override;
  bool Generate(double* work) override;
  void StoreOwnSettings(CreationSettings& settings) const override;
  std::vector<FormField*> OwnFields() override;
  bool ShapeFollowsEditStart() const override { return expression_.valid && usesX_; }
  std::string FailureText() const override;

 private:
  FormField expression_;
  FormulaExpression formula_;
  std::optional<std::string> readText_;  // the text formula_ last read
  bool usesX_ = false;
  std::string error_;
  std::string failure_;
  FormulaSettings remembered_;
  const double* samples_;
  uint32_t sampleCount_;
};

}  // namespace zel
