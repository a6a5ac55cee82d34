/*
 * Declares the exponential segment form and the control ids of τ: its edit control, its unit list
 * and its validity mark. SegmentForm calls the protected hooks to load, check, parse, generate and
 * store the values.
 */
#pragma once

#include "forms/SegmentForm.h"
#include "forms/TwoLevelFields.h"

namespace zel {

namespace exponential_ids {
inline constexpr int kTimeConstant = 1007;  // τ
inline constexpr int kTimeConstantUnit = 1009;
inline constexpr int kTimeConstantMark = 1135;
}  // namespace exponential_ids

// The exponential dialog "指数関数波形の作成": from v0 towards v1 with time constant τ.
class ExponentialForm : public SegmentForm {
 public:
  explicit ExponentialForm(const DialogInputs& inputs);

  const char* Caption() const override { return "指数関数波形の作成"; }
  const char* MemoryMessage() const override {
    return "指数関数波形作成のためのメモリが確保できませんでした";
  }
  bool BuildFigure(ParameterFigure& figure) const override;

  const TimeField& TimeConstant() const { return timeConstant_; }

 protected:
  void LoadOwnFields(const CreationSettings& settings) override;
  bool ValidateOwnFields() override;
  bool ParseOwnFields() override;
  bool Generate(double* work) override;
  void StoreOwnSettings(CreationSettings& settings) const override;
  std::vector<FormField*> OwnFields() override;

 private:
  // v0 and v1, validated and parsed together as one pair.
  TwoLevelFields levels_;
  // τ, with its own unit list; ValidateOwnFields requires it to be above 0.
  TimeField timeConstant_;
};

}  // namespace zel
