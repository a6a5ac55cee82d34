#pragma once

#include "forms/SegmentForm.h"
#include "forms/TwoLevelFields.h"

namespace zel {

// The ramp dialog "ランプ波形の作成": a straight line from v0 towards v1; the last sample is
// one step short of v1.
class RampForm : public SegmentForm {
 public:
  explicit RampForm(const DialogInputs& inputs);

  const char* Caption() const override { return "ランプ波形の作成"; }
  const char* MemoryMessage() const override {
    return "ランプ波形作成のためのメモリが確保できませんでした";
  }
  bool BuildFigure(ParameterFigure& figure) const override;

 protected:
  void LoadOwnFields(const CreationSettings& settings) override;
  bool ValidateOwnFields() override;
  bool ParseOwnFields() override;
  bool Generate(double* work) override;
  void StoreOwnSettings(CreationSettings& settings) const override;
  std::vector<FormField*> OwnFields() override;

 private:
  TwoLevelFields levels_;
};

}  // namespace zel
