#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/ZeroedSamples.h"
#include "forms/FormField.h"
#include "forms/FormMessage.h"
#include "forms/ParameterFigure.h"
#include "forms/StretchForm.h"

namespace zel {

// What the creation dialogs share, without any window: the period field beside the edit
// start, validation on every change, Create with its period alignment, and the segment's
// current and stale states; the segment is the stretch they apply. Each generator's form adds its
// own fields and its generator. A window (or a command-line tool) sets texts and selections, then
// reads fields, marks, enabled buttons, labels and messages back.
class SegmentForm : public StretchForm {
 public:
  struct CreateResult {
    bool created = false;
    // In the order a window shows them: the period alignment (OK), then, on failure,
    // "パラメータが不正です" (OK).
    std::vector<FormMessage> messages;
  };

  explicit SegmentForm(const DialogInputs& inputs);

  virtual const char* Caption() const = 0;

  // Takes the work buffer, fills the fields from the remembered settings, clears the
  // segment and validates. False when the buffer cannot be had (show MemoryMessage(),
  // end with Cancel).
  bool Open();

  const TimeField& Period() const { return period_; }

  // A typed text or a list selection, by control id. Reacts only to a real change: the
  // edit start and its unit only revalidate; anything else first turns a current segment
  // stale. False for an id the form does not have.
  bool SetText(int editId, const std::string& text);
  bool SetSelection(int listId, int index);
  // A unit list set to the place of `unit`.
  bool SetSelection(int listId, TimeUnit unit) { return SetSelection(listId, TimeUnitIndex(unit)); }

  // Every field, the frame's first, for mapping onto controls.
  std::vector<const FormField*> Fields() const;
  const FormField* FieldByEdit(int editId) const;

  void ValidateAll();
  bool CreateEnabled() const { return createEnabled_; }
  bool ApplyEnabled(CombineOp op) const override;
  bool SegmentReady() const { return segmentReady_; }
  bool SegmentCurrent() const { return segmentCurrent_; }
  // Start and end of the segment under the preview; empty unless both fields are valid.
  const std::string& StartLabel() const { return startLabel_; }
  const std::string& EndLabel() const { return endLabel_; }

  // "作成": parse everything, align the period to s (rewriting its text), run the final
  // check and the generator into the work buffer.
  CreateResult CreateSegment();

  // The parameter figure of the dialog; false for a dialog without one (noise).
  virtual bool BuildFigure(ParameterFigure& /*figure*/) const { return false; }

  // The generated segment: SegmentSamples() samples from index 0 (MaxSamples held).
  const double* Segment() const { return work_.empty() ? nullptr : work_.data(); }
  uint32_t SegmentSamples() const;

 protected:
  // Fills the own fields from the remembered settings (after the frame's).
  virtual void LoadOwnFields(const CreationSettings& settings) = 0;
  // Validates the own fields in the dialog's order; gives whether Create may be enabled.
  virtual bool ValidateOwnFields() = 0;
  // Parses every own text for Create (refused texts give false).
  virtual bool ParseOwnFields() = 0;
  // A check after the alignment (the rectangle's cycle); true by default.
  virtual bool FinalCheck() const { return true; }
  virtual bool Generate(double* work) = 0;
  // Writes the dialog's block, period and period unit included.
  void StoreOwnSettings(CreationSettings& settings) const override = 0;
  virtual std::vector<FormField*> OwnFields() = 0;
  // A list selection other than the frame's two; the noise measure is no time unit.
  // Default: the unit list of an own time field.
  virtual bool SelectOwnList(int listId, int index);
  // Hook after an own unit list changed, before the frame's handling (unit sharing).
  virtual void OwnUnitChanged(int /*listId*/) {}
  // The noise dialog never enables "減算".
  virtual bool AllowsSubtract() const { return true; }
  // A segment computed from the waveform's own samples changes with the edit start: it
  // then turns stale when the edit start moves.
  virtual bool ShapeFollowsEditStart() const { return false; }
  // The message of a failed Create; "パラメータが不正です" unless the form knows better.
  virtual std::string FailureText() const { return kParameterInvalidText; }

  // The sine and rectangle dialogs take their start either as a typed time (mode 0) or as
  // another typed quantity (mode 1, a phase or a voltage) that the time is derived from;
  // the field not typed is greyed. LoadStartMode gives the remembered mode (anything but
  // 1 counts as 0) with its fields enabled.
  static constexpr int kTypedStartMode = 0;
  static constexpr int kDerivedStartMode = 1;
  static int LoadStartMode(int32_t remembered, FormField& startTime, FormField& other);
  // A click on either radio button. Only the start time shapes the segment, so it turns
  // stale only when that time moved (the other quantity shows only three decimals, so a
  // time derived from it may differ from the one typed).
  void SwitchStartMode(int& mode, int newMode, TimeField& startTime, FormField& other);

  // Fill the period from a remembered value and unit (an unknown unit counts as none).
  void LoadPeriod(int64_t period, TimeUnit unit);
  // A change of anything but the edit start: the segment turns stale.
  void MarkStale() { segmentCurrent_ = false; }
  const CreationSettings& Settings() const { return step_.settings; }

 private:
  FormField* MutableField(int editId);
  void SetLabels();

  int64_t StretchLength() const override { return period_.value; }
  const double* StretchSamples() const override { return work_.data(); }

  TimeField period_;
  ZeroedSamples work_;
  bool createEnabled_ = false;
  bool segmentReady_ = false;
  bool segmentCurrent_ = false;
  uint32_t segmentSamples_ = 0;
  std::string startLabel_;
  std::string endLabel_;
};

}  // namespace zel
