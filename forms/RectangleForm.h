#pragma once

#include "forms/SegmentForm.h"

namespace zel {

// Control ids of the rectangle dialog's own fields.
namespace rectangle_ids {
inline constexpr int kRise = 1028;  // t1
inline constexpr int kRiseUnit = 1026;
inline constexpr int kRiseMark = 1127;
inline constexpr int kHigh = 1033;  // t2
inline constexpr int kHighUnit = 1034;
inline constexpr int kHighMark = 1128;
inline constexpr int kFall = 1039;  // t3
inline constexpr int kFallUnit = 1040;
inline constexpr int kFallMark = 1130;
inline constexpr int kLow = 1035;  // t4
inline constexpr int kLowUnit = 1036;
inline constexpr int kLowMark = 1129;
inline constexpr int kHighLevel = 1151;  // v1
inline constexpr int kHighLevelMark = 1150;
inline constexpr int kLowLevel = 1155;  // v2
inline constexpr int kLowLevelMark = 1154;
inline constexpr int kStartTime = 1015;  // t0
inline constexpr int kStartTimeUnit = 1016;
inline constexpr int kStartTimeMark = 1121;
inline constexpr int kStartTimeRadio = 1165;
inline constexpr int kStartVoltage = 1153;  // v0
inline constexpr int kStartVoltageMark = 1134;
inline constexpr int kStartVoltageRadio = 1166;
inline constexpr int kRepeat = 1024;
inline constexpr int kRepeatMark = 1123;
}  // namespace rectangle_ids

// The rectangle dialog "矩形波の作成": a periodic trapezoid rising from v2 to v1 in t1,
// high for t2, falling in t3, low for t4. The segment starts t0 into the cycle (time mode)
// or where the rising edge passes a start voltage v0 (voltage mode).
class RectangleForm : public SegmentForm {
 public:
  static constexpr int kTimeMode = kTypedStartMode;
  static constexpr int kVoltageMode = kDerivedStartMode;

  explicit RectangleForm(const DialogInputs& inputs);

  const char* Caption() const override { return "矩形波の作成"; }
  const char* MemoryMessage() const override {
    return "矩形波作成のためのメモリが確保できませんでした";
  }
  bool BuildFigure(ParameterFigure& figure) const override;

  // A click on either radio button.
  void SetMode(int mode);
  int Mode() const { return mode_; }

  const TimeField& Rise() const { return rise_; }
  const TimeField& High() const { return high_; }
  const TimeField& Fall() const { return fall_; }
  const TimeField& Low() const { return low_; }
  const RealField& HighLevel() const { return highLevel_; }
  const RealField& LowLevel() const { return lowLevel_; }
  const TimeField& StartTime() const { return startTime_; }
  const RealField& StartVoltage() const { return startVoltage_; }
  const CountField& Repeat() const { return repeat_; }
  // t1 + t2 + t3 + t4 as last validated.
  int64_t Cycle() const;

 protected:
  void LoadOwnFields(const CreationSettings& settings) override;
  bool ValidateOwnFields() override;
  bool ParseOwnFields() override;
  bool FinalCheck() const override;
  bool Generate(double* work) override;
  void StoreOwnSettings(CreationSettings& settings) const override;
  std::vector<FormField*> OwnFields() override;
  void OwnUnitChanged(int listId) override;

 private:
  bool ValidateEdgeTime(TimeField& field, uint32_t minimum);
  bool ValidateStartTime();
  bool ValidateStartVoltage();
  double VoltageAt(int64_t startTime) const;

  TimeField rise_;
  TimeField high_;
  TimeField fall_;
  TimeField low_;
  RealField highLevel_;
  RealField lowLevel_;
  TimeField startTime_;
  RealField startVoltage_;
  CountField repeat_;
  int mode_ = kTimeMode;
};

}  // namespace zel
