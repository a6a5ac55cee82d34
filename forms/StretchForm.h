#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "forms/DialogRunner.h"
#include "forms/EditStep.h"
#include "forms/FormField.h"
#include "forms/FormMessage.h"
#include "model/TimeQuantity.h"
#include "wave/SampleOps.h"

namespace zel {

// Control ids that every creation dialog shares.
namespace frame_ids {
inline constexpr int kEditStart = 1000;
inline constexpr int kEditStartUnit = 1037;
inline constexpr int kEditStartMark = 1095;
inline constexpr int kPeriod = 1005;
inline constexpr int kPeriodUnit = 1038;
inline constexpr int kPeriodMark = 1091;
inline constexpr int kCreate = 1125;
inline constexpr int kReplace = 1018;
inline constexpr int kAdd = 1019;
inline constexpr int kSubtract = 1020;
inline constexpr int kMultiply = 1021;
inline constexpr int kPreview = 1004;
inline constexpr int kFigure = 1162;
inline constexpr int kStartLabel = 1022;
inline constexpr int kEndLabel = 1023;
}  // namespace frame_ids

// The apply button of an operation (1018 … 1021); 0 for a code outside the four.
int ApplyButtonId(CombineOp op);

// Field rules shared with the modification and conversion dialogs. Each parses the field
// in its unit, checks its range, sets validity and mark, and gives the validity.
// Edit start: 0 <= start <= T - s.
bool ValidateEditStart(TimeField& field, int64_t totalTime, uint32_t samplingTime);
// Period: s <= period <= T.
bool ValidatePeriod(TimeField& field, int64_t totalTime, uint32_t samplingTime);

// The question asked before an apply whose edit start is not a multiple of s (OK/Cancel):
// the typed text and the truncated value, both in the edit start's unit. Nothing when the
// start is a multiple.
std::optional<FormMessage> EditStartQuestion(const TimeField& editStart, uint32_t samplingTime);

// "1.5 mS": a time written in the unit, a blank, the unit's name.
std::string TimeLabel(int64_t time, TimeUnit unit);
// The start and end labels of a stretch of `length` ns from `start`, written in the unit;
// both empty unless `valid`.
void SetStretchLabels(bool valid, int64_t start, int64_t length, TimeUnit unit,
                      std::string& startLabel, std::string& endLabel);

// The edit start on the frame's controls, holding the cursor's time in the unit of T
// (its text is written when the dialog opens).
void WireEditStart(TimeField& field, int64_t editStart, TimeUnit unit);
// The period (or copy period) on the frame's controls.
void WirePeriod(TimeField& field);

// Truncates a validated period to a multiple of s and rewrites its text; the alignment
// message (OK) when the period moved.
std::optional<FormMessage> AlignPeriod(TimeField& period, uint32_t samplingTime);

// What every dialog that merges a stretch of samples into the waveform shares: its edit
// step, the edit start on the frame's controls, the question before an apply, the apply
// itself and the result handed to the dialog runner. A form says which stretch it merges
// (from the edit start, StretchLength() ns of StretchSamples()), when each operation may be
// applied and which settings it writes back.
class StretchForm {
 public:
  explicit StretchForm(const DialogInputs& inputs);
  virtual ~StretchForm() = default;
  StretchForm(const StretchForm&) = delete;
  StretchForm& operator=(const StretchForm&) = delete;

  // The message shown when the form's work buffers cannot be had.
  virtual const char* MemoryMessage() const = 0;

  int64_t TotalTime() const { return step_.totalTime; }
  uint32_t SamplingTime() const { return step_.samplingTime; }
  // The unit the edit start and the labels are written in: the one chosen for T.
  TimeUnit TotalTimeUnit() const { return step_.totalTimeUnit; }
  const TimeField& EditStart() const { return editStart_; }

  virtual bool ApplyEnabled(CombineOp op) const = 0;
  // Asked before ApplyToWaveform when the edit start is not a multiple of s (OK/Cancel);
  // on Cancel the caller simply does not apply.
  std::optional<FormMessage> ApplyQuestion() const;
  // How many samples of the waveform the apply of op would leave NaN or infinite, and the
  // question a window asks before such an apply (OK/Cancel).
  uint32_t NonFiniteCount(CombineOp op) const;
  std::optional<FormMessage> NonFiniteQuestion(CombineOp op) const;
  // Merges the stretch into the waveform at the truncated edit start, cut at the
  // waveform's end; the dialog then ends with OK. False (nothing changed) while the
  // operation's button is disabled.
  bool ApplyToWaveform(CombineOp op);
  bool Applied() const { return step_.Applied(); }
  // What the runner takes after an apply: edit start, stretch length and the remembered
  // settings with the dialog's own written back.
  DialogResult Result() const;

 protected:
  virtual int64_t StretchLength() const = 0;
  virtual const double* StretchSamples() const = 0;
  // Writes the dialog's own block of the remembered settings.
  virtual void StoreOwnSettings(CreationSettings& settings) const = 0;

  // The derived forms validate and show the edit start and read the step's inputs.
  EditStep step_;
  TimeField editStart_;
};

}  // namespace zel
