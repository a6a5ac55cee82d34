#pragma once

#include <string>

#include "base/Random.h"
#include "forms/SegmentForm.h"

namespace zel {

namespace noise_ids {
inline constexpr int kAmplitude = 1001;
inline constexpr int kAmplitudeMark = 1133;
inline constexpr int kMeasure = 1007;           // list: "mV rms", "mV p-p"
inline constexpr int kConverted = 1163;         // read-only
inline constexpr int kConvertedMeasure = 1164;  // read-only
}  // namespace noise_ids

// The noise dialog "ランダムノイズの作成": zero-mean Gaussian noise whose size is typed in
// millivolts rms or peak-to-peak (p-p = 6.6 × rms). It has no parameter figure and never
// enables "減算".
class NoiseForm : public SegmentForm {
 public:
  static constexpr int kRms = 0;
  static constexpr int kPeakToPeak = 1;
  static constexpr int kNoMeasure = -1;
  static constexpr double kPeakToPeakPerRms = 6.6;

  // The clock seeds each Create's noise (the same second gives the same samples).
  explicit NoiseForm(const DialogInputs& inputs, const Clock& clock = SystemClock());

  const char* Caption() const override { return "ランダムノイズの作成"; }
  const char* MemoryMessage() const override {
    return "ランダムノイズ作成のためのメモリが確保できませんでした";
  }

  const RealField& Amplitude() const { return amplitude_; }
  int Measure() const { return measure_; }
  // The amplitude in the other measure and that measure's name (read-only fields).
  const std::string& ConvertedText() const { return converted_; }
  const std::string& ConvertedMeasureText() const { return convertedMeasure_; }
  // The standard deviation passed to the generator, V.
  double Sigma() const { return sigma_; }

 protected:
  void LoadOwnFields(const CreationSettings& settings) override;
  bool ValidateOwnFields() override;
  bool ParseOwnFields() override;
  bool Generate(double* work) override;
  void StoreOwnSettings(CreationSettings& settings) const override;
  std::vector<FormField*> OwnFields() override;
  bool SelectOwnList(int listId, int index) override;
  bool AllowsSubtract() const override { return false; }

 private:
  const Clock& clock_;
  RealField amplitude_;
  int measure_ = kRms;
  std::string converted_;
  std::string convertedMeasure_;
  double sigma_ = 0.0;
};

}  // namespace zel
