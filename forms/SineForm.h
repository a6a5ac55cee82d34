#pragma once

#include "forms/SegmentForm.h"

namespace zel {

// Control ids of the sine dialog's own fields.
namespace sine_ids {
inline constexpr int kCycle = 1013;  // t1
inline constexpr int kCycleUnit = 1014;
inline constexpr int kCycleMark = 1120;
inline constexpr int kDelay = 1015;  // t0
inline constexpr int kDelayUnit = 1016;
inline constexpr int kDelayMark = 1121;
inline constexpr int kDelayRadio = 1165;
inline constexpr int kPhase = 1168;
inline constexpr int kPhaseMark = 1171;
inline constexpr int kPhaseRadio = 1170;
inline constexpr int kAmplitude = 1001;  // v1
inline constexpr int kAmplitudeMark = 1122;
inline constexpr int kOffset = 1002;  // v0
inline constexpr int kOffsetMark = 1093;
inline constexpr int kRepeat = 1024;
inline constexpr int kRepeatMark = 1123;
}  // namespace sine_ids

// The sine dialog "正弦波の作成": offset + amplitude × sin(2π (t − t0) / t1) for a number of
// sine periods. The delay t0 is typed directly (delay mode) or derived from a typed start
// phase in degrees (phase mode); the other one is shown as derived.
class SineForm : public SegmentForm {
 public:
  static constexpr int kDelayMode = kTypedStartMode;
  static constexpr int kPhaseMode = kDerivedStartMode;

  explicit SineForm(const DialogInputs& inputs);

  const char* Caption() const override { return "正弦波の作成"; }
  const char* MemoryMessage() const override {
    return "正弦波作成のためのメモリが確保できませんでした";
  }
  bool BuildFigure(ParameterFigure& figure) const override;

  // A click on either radio button.
  void SetMode(int mode);
  int Mode() const { return mode_; }

  const TimeField& Cycle() const { return cycle_; }
  const TimeField& Delay() const { return delay_; }
  const RealField& Phase() const { return phase_; }
  const RealField& Amplitude() const { return amplitude_; }
  const CountField& Repeat() const { return repeat_; }

 protected:
  void LoadOwnFields(const CreationSettings& settings) override;
  bool ValidateOwnFields() override;
  bool ParseOwnFields() override;
  bool Generate(double* work) override;
  void StoreOwnSettings(CreationSettings& settings) const override;
  std::vector<FormField*> OwnFields() override;
  void OwnUnitChanged(int listId) override;

 private:
  bool ValidateDelay();
  bool ValidatePhase();
  void ShowPhaseFromDelay(bool delayValid);
  void ShowDelayFromPhase(bool phaseValid);

  TimeField cycle_;
  TimeField delay_;
  RealField phase_;
  RealField amplitude_;
  RealField offset_;
  CountField repeat_;
  int mode_ = kDelayMode;
};

}  // namespace zel
