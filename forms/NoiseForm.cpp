/*
 * Turns the noise dialog's one amplitude field into a generator input for the segment frame. Each
 * change of text or measure revalidates, which converts the typed millivolts to rms, fills the
 * read-only field that shows the other measure, and derives sigma in volts. Generate hands that
 * sigma to MakeNoise together with the clock, and StoreOwnSettings remembers it as the amplitude.
 */
#include "forms/NoiseForm.h"

#include "model/NumericText.h"
#include "wave/Noise.h"

namespace zel {

using namespace noise_ids;

namespace {

// Below this the field is refused: 0.001 mV rms.
constexpr double kSmallestSigma = 0.000001;

}  // namespace

NoiseForm::NoiseForm(const DialogInputs& inputs, const Clock& clock)
    : SegmentForm(inputs), clock_(clock) {
  WireField(amplitude_, kAmplitude, 0, kAmplitudeMark);
}

std::vector<FormField*> NoiseForm::OwnFields() {
  return {&amplitude_};
}

void NoiseForm::LoadOwnFields(const CreationSettings& settings) {
  LoadPeriod(settings.noise.period, settings.noise.periodUnit);
  // The measure is not remembered: the dialog always opens in mV rms.
  measure_ = kRms;
  // Settings hold volts rms, so 0.002 V is shown as 2 in mV rms.
  ShowReal(amplitude_, settings.noise.amplitude * 1000);
}

bool NoiseForm::SelectOwnList(int listId, int index) {
  if (listId != kMeasure) return SegmentForm::SelectOwnList(listId, index);
  // kNoMeasure (-1) is accepted: the number is then taken as rms and both converted fields stay
  // empty.
  if (index < kNoMeasure || index > kPeakToPeak) return false;
  if (measure_ == index) return true;
  measure_ = index;
  MarkStale();
  ValidateAll();
  return true;
}

bool NoiseForm::ValidateOwnFields() {
  // Typing in rms shows the p-p figure and the name "mV p-p", and typing in p-p shows the reverse.
  convertedMeasure_ = measure_ == kRms ? "mV p-p" : measure_ == kPeakToPeak ? "mV rms" : "";
  if (!ParseField(amplitude_)) {
    MarkValidity(amplitude_, false);
    converted_.clear();
    sigma_ = 0.0;
    return false;
  }
  if (measure_ == kPeakToPeak) {
    // From here on amplitude_.value holds mV rms, so 6.6 mV p-p becomes 1 and the converted field
    // shows that rms figure.
    amplitude_.value /= kPeakToPeakPerRms;
    converted_ = RealToText(amplitude_.value);
  } else if (measure_ == kRms) {
    converted_ = RealToText(amplitude_.value * kPeakToPeakPerRms);
  } else {
    converted_.clear();
  }
  // Millivolts to volts: 0.0005 mV rms gives 5e-7, which is below kSmallestSigma, so the field is
  // refused; a negative amplitude is refused the same way.
  sigma_ = amplitude_.value / 1000;
  MarkValidity(amplitude_, sigma_ >= kSmallestSigma);
  return amplitude_.valid;
}

bool NoiseForm::ParseOwnFields() {
  if (!ParseField(amplitude_)) return false;
  // Repeats only the conversion, so that sigma_ matches the text at creation.
  if (measure_ == kPeakToPeak) amplitude_.value /= kPeakToPeakPerRms;
  sigma_ = amplitude_.value / 1000;
  return true;
}

bool NoiseForm::Generate(double* work) {
  return MakeNoise(work, TotalTime(), SamplingTime(), Period().value, sigma_, clock_);
}

void NoiseForm::StoreOwnSettings(CreationSettings& settings) const {
  settings.noise.period = Period().value;
  settings.noise.periodUnit = Period().unit;
  settings.noise.amplitude = sigma_;
}

}  // namespace zel
