/*
 * Declares the DC segment form and the control ids of its single v0 field. SegmentForm drives it
 * through the protected hooks, and Value() gives read-only access to the field.
 */
#pragma once

#include "forms/SegmentForm.h"

namespace zel {

namespace dc_ids {
// The edit control of v0; kValueMark is the control that shows v0's validity mark.
inline constexpr int kValue = 1002;  // v0
inline constexpr int kValueMark = 1093;
}  // namespace dc_ids

// The DC dialog "直流波形の作成": every sample of the segment is v0.
class DcForm : public SegmentForm {
 public:
  explicit DcForm(const DialogInputs& inputs);

  const char* Caption() const override { return "直流波形の作成"; }
  const char* MemoryMessage() const override {
    return "直流波形作成のためのメモリが確保できませんでした";
  }
  bool BuildFigure(ParameterFigure& figure) const override;

  const RealField& Value() const { return value_; }

 protected:
  void LoadOwnFields(const CreationSettings& settings) override;
  bool ValidateOwnFields() override;
  bool ParseOwnFields() override;
  bool Generate(double* work) override;
  void StoreOwnSettings(CreationSettings& settings) const override;
  std::vector<FormField*> OwnFields() override;

 private:
  // v0 as typed; Generate and StoreOwnSettings both read its parsed value.
  RealField value_;
};

}  // namespace zel
