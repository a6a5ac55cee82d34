#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/ZeroedSamples.h"
#include "forms/SegmentForm.h"
#include "view/PixelRect.h"

namespace zel {

// Control ids of the modification dialog besides the frame's (edit start, apply buttons,
// copy period on the period's ids 1005/1038/1091, labels 1022/1023).
namespace modify_ids {
inline constexpr int kCopyStart = 1137;
inline constexpr int kCopyStartUnit = 1138;
inline constexpr int kCopyStartMark = 1136;
inline constexpr int kCopy = 1034;
inline constexpr int kAmplify = 1142;  // the radio buttons, operations 0 … 4
inline constexpr int kLevelShift = 1143;
inline constexpr int kDcRemoval = 1144;
inline constexpr int kUpperLimiter = 1140;
inline constexpr int kLowerLimiter = 1141;
inline constexpr int kGain = 1008;
inline constexpr int kGainMark = 1094;
inline constexpr int kShift = 1009;
inline constexpr int kShiftMark = 1096;
inline constexpr int kUpperLimit = 1006;
inline constexpr int kUpperLimitMark = 1092;
inline constexpr int kLowerLimit = 1007;
inline constexpr int kLowerLimitMark = 1093;
inline constexpr int kExecute = 1145;
inline constexpr int kCopyStartLabel = 1025;
inline constexpr int kCopyEndLabel = 1024;
}  // namespace modify_ids

// The arithmetic of "修正実行"; the codes are those kept in ModifySettings::operation.
enum class ModifyOperation : int32_t {
  None = -1,
  Amplify = 0,     // "増幅": x × gain
  LevelShift = 1,  // "レベルシフト": x + shift
  DcRemoval = 2,   // "直流分除去": x − mean of the copy
  UpperLimit = 3,  // "上限リミッタ": no sample above the limit
  LowerLimit = 4,  // "下限リミッタ": no sample below the limit
};

// The radio button of an operation; 0 for None.
int OperationRadioId(ModifyOperation operation);

// Pixel columns to repaint after a stroke, both included.
struct ColumnSpan {
  int first = 0;
  int last = 0;
};

// The modification dialog "波形の修正" without its window: copy a stretch of the waveform
// (copy start, copy period) into a work copy, change the work copy by arithmetic or by
// strokes of the mouse over the preview, and combine it into the waveform at an edit start.
// A window (or a command-line tool) sets texts, selections and the operation, presses the
// buttons through the methods below and shows the messages they return.
class ModifyForm : public StretchForm {
 public:
  struct CopyResult {
    bool copied = false;
    // The alignment of the copy range (OK), then, on failure, "パラメータが不正です" (OK).
    std::vector<FormMessage> messages;
  };

  explicit ModifyForm(const DialogInputs& inputs);

  const char* Caption() const { return "波形の修正"; }
  const char* MemoryMessage() const override {
    return "波形修正のためのメモリが確保できませんでした";
  }

  // Takes the two copy buffers and fills the fields; false when the buffers cannot be had
  // (show MemoryMessage(), end with Cancel).
  bool Open();

  const TimeField& CopyStart() const { return copyStart_; }
  const TimeField& CopyPeriod() const { return copyPeriod_; }
  const RealField& Gain() const { return gain_; }
  const RealField& Shift() const { return shift_; }
  const RealField& UpperLimit() const { return upperLimit_; }
  const RealField& LowerLimit() const { return lowerLimit_; }
  std::vector<const FormField*> Fields() const;
  const FormField* FieldByEdit(int editId) const;

  // A typed text or a unit list selection by control id; only a real change counts. A
  // change of the copy range drops the copy. False for an id the form does not have, and
  // for the copy range while it is locked ("再コピー" shown).
  bool SetText(int editId, const std::string& text);
  bool SetSelection(int listId, int index);
  // A unit list set to the place of `unit`.
  bool SetSelection(int listId, TimeUnit unit) { return SetSelection(listId, TimeUnitIndex(unit)); }
  // A radio button click; None clears the selection.
  void SelectOperation(ModifyOperation operation);
  ModifyOperation Operation() const { return operation_; }

  bool CopyEnabled() const { return copyEnabled_; }
  // "コピー", or "再コピー" while the copy range is locked.
  const char* CopyButtonText() const;
  // The copy range fields (copy start, copy period and their units) take input.
  bool CopyRangeEnabled() const { return !recopyMode_; }
  bool Copied() const { return copied_; }
  // "コピー": copies the range (adjusting it to the waveform's end and to multiples of s);
  // "再コピー": only unlocks the range, keeping the copy.
  CopyResult PressCopy();

  bool ExecuteEnabled() const;
  // Whether the parameter field (1008, 1009, 1006, 1007) takes input now.
  bool ParameterEnabled(int editId) const;
  // "修正実行": changes the work copy, then clears the operation selection. False (nothing
  // changed) while the button is disabled.
  bool Execute();

  // The mouse over the preview whose inner rectangle is plot. Each gives the columns to
  // repaint when the work copy changed.
  std::optional<ColumnSpan> MouseDown(const PixelRect& plot, int x, int y);
  std::optional<ColumnSpan> MouseMove(const PixelRect& plot, int x, int y, bool leftButtonDown);
  void MouseUp() { drawing_ = false; }
  bool Drawing() const { return drawing_; }

  // Copy start and end above the preview, edit start and end below it; each pair is empty
  // unless its start and the copy period are valid.
  const std::string& CopyStartLabel() const { return copyStartLabel_; }
  const std::string& CopyEndLabel() const { return copyEndLabel_; }
  const std::string& StartLabel() const { return startLabel_; }
  const std::string& EndLabel() const { return endLabel_; }

  bool ApplyEnabled(CombineOp op) const override;
  // The apply combines the work copy over the copy period; Result writes ModifySettings
  // back.

  // The copied samples as taken from the waveform and as changed; CopyCount() of each.
  const double* ReferenceCopy() const { return reference_.data(); }
  const double* WorkCopy() const { return work_.data(); }
  uint32_t CopyCount() const { return copied_ ? copyCount_ : 0; }

 private:
  TimeField* MutableTimeField(int editId);
  RealField* MutableRealField(int editId);
  void ValidateTimes();
  void ValidateParameters();
  void DropCopy();
  bool CopyRange(CopyResult& result);
  void Stroke(const PixelRect& plot, int x1, int y1, int x2, int y2);
  ColumnSpan RepaintSpan(const PixelRect& plot, int x1, int x2) const;
  const RealField* ParameterOf(ModifyOperation operation) const;

  int64_t StretchLength() const override { return copyPeriod_.value; }
  const double* StretchSamples() const override { return work_.data(); }
  void StoreOwnSettings(CreationSettings& settings) const override;

  TimeField copyStart_;
  TimeField copyPeriod_;
  RealField gain_;
  RealField shift_;
  RealField upperLimit_;
  RealField lowerLimit_;
  ModifyOperation operation_ = ModifyOperation::None;
  ZeroedSamples reference_;
  ZeroedSamples work_;
  uint32_t copyCount_ = 0;
  bool copied_ = false;
  bool recopyMode_ = false;
  bool drawing_ = false;
  int lastX_ = 0;
  int lastY_ = 0;
  bool copyEnabled_ = false;
  std::string copyStartLabel_;
  std::string copyEndLabel_;
  std::string startLabel_;
  std::string endLabel_;
};

}  // namespace zel
