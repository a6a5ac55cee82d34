#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/ZeroedSamples.h"
#include "forms/SegmentForm.h"
#include "import/ExternalConversion.h"
#include "import/ExternalDataFile.h"

namespace zel {

// Control ids of the conversion dialog besides the frame's (edit start, period, apply
// buttons, labels 1022/1023).
namespace external_ids {
inline constexpr int kFileName = 1002;
inline constexpr int kBrowse = 1054;
inline constexpr int kProgress = 1172;
inline constexpr int kCount = 1084;
inline constexpr int kDataSampling = 1003;
inline constexpr int kDataSamplingUnit = 1039;
inline constexpr int kDataSamplingMark = 1089;
inline constexpr int kSmallPreview = 1085;
inline constexpr int kMaxLabel = 1086;
inline constexpr int kMinLabel = 1087;
inline constexpr int kZeroLabel = 1025;
inline constexpr int kEndTimeLabel = 1024;
inline constexpr int kStartByTime = 1189;  // radio "変換開始："
inline constexpr int kStartTime = 1088;
inline constexpr int kStartTimeUnit = 1040;
inline constexpr int kStartTimeMark = 1090;
inline constexpr int kStartByNumber = 1170;  // radio "開始ﾃﾞｰﾀ："
inline constexpr int kStartNumber = 1188;
inline constexpr int kStartNumberMark = 1096;
inline constexpr int kAmplitude = 1001;
inline constexpr int kAmplitudeMark = 1092;
inline constexpr int kOffset = 1006;
inline constexpr int kOffsetMark = 1093;
inline constexpr int kInterpolation = 1041;  // "補間なし", "直線補間"
inline constexpr int kInterpolationMark = 1094;
inline constexpr int kConvert = 1052;
}  // namespace external_ids

inline constexpr const char* kConversionErrorText = "変換エラーです。";

// The external-data dialog "外部データの変換" without its window: load values from a text
// or waveform file, say how far apart they were taken (e), where to start (a time c or a
// value number), how long a stretch to convert, the amplitude factor, offset and
// interpolation, convert onto the waveform's sampling time and combine the result into
// the waveform at an edit start.
// Loading a file or changing e recomputes the external total time E and, when E changed,
// resets the period to E − c; so a caller sets the period after the file, e and the start.
class ExternalForm : public StretchForm {
 public:
  struct ActionResult {
    bool done = false;
    // What a window shows in turn (OK only): an alignment, a refusal or a warning.
    std::vector<FormMessage> messages;
  };

  explicit ExternalForm(const DialogInputs& inputs);

  const char* Caption() const { return "外部データの変換"; }
  const char* MemoryMessage() const override {
    return "外部波形読込みのためのメモリが確保できませんでした";
  }

  // Takes the three buffers and fills the fields; false when they cannot be had (show
  // MemoryMessage(), end with Cancel).
  bool Open();

  // "参照・読込" or a dropped file: reads the path as a waveform file when it ends in "zel"
  // (any letter case), as CSV or text otherwise. The expected layout kind goes to the
  // waveform file reader; progress reports the percentage while a text file is read.
  ActionResult LoadFile(const std::string& path, int32_t expectedLayoutKind,
                        const ReadProgress& progress = {});

  // Values already read elsewhere (one column of a table, one channel of a sound file),
  // taken as a loaded file's: `name` shows as the file name; a samplingTime above 0 sets
  // the external sampling time as a waveform file does. At most MaxSamples are taken.
  ActionResult LoadValues(const std::string& name, std::span<const double> values,
                          int64_t samplingTime);

  const TimeField& DataSampling() const { return dataSampling_; }
  const TimeField& StartTime() const { return startTime_; }
  const CountField& StartNumber() const { return startNumber_; }
  const TimeField& Period() const { return period_; }
  const RealField& Amplitude() const { return amplitude_; }
  // -1 (none chosen), 0 "補間なし", 1 "直線補間".
  int32_t InterpolationIndex() const { return interpolation_; }
  bool InterpolationMarkShown() const { return interpolation_ != 0 && interpolation_ != 1; }
  bool StartByNumber() const { return startByNumber_; }
  std::vector<const FormField*> Fields() const;
  const FormField* FieldByEdit(int editId) const;

  // A typed text or a list selection (the four unit lists and the interpolation list) by
  // control id; only a real change counts. False for an id the form does not have or a
  // field that the start mode disables.
  bool SetText(int editId, const std::string& text);
  bool SetSelection(int listId, int index);
  // A unit list set to the place of `unit`.
  bool SetSelection(int listId, TimeUnit unit) { return SetSelection(listId, TimeUnitIndex(unit)); }
  // The radio buttons: the start given as a value number (true) or as a time (false).
  void SetStartByNumber(bool byNumber);

  // The file name field, the count, the extremes and the external total time as shown.
  const std::string& FileName() const { return fileName_; }
  const std::string& CountText() const { return countText_; }
  const std::string& MaxText() const { return maxText_; }
  const std::string& MinText() const { return minText_; }
  const std::string& ZeroText() const { return zeroText_; }
  const std::string& EndTimeText() const { return endTimeText_; }
  bool Loaded() const { return loaded_; }
  uint32_t ExternalCount() const { return externalCount_; }
  // The values mapped for the small preview: the smallest onto -6 V, the largest onto
  // +11 V; all 0 when they are (nearly) equal. ExternalCount() of them.
  const double* PreviewValues() const { return normalised_.data(); }

  bool ConvertEnabled() const;
  // "ﾃﾞｰﾀ変換": aligns the period to s (with its message), then resamples. On failure
  // "変換エラーです。".
  ActionResult Convert();
  bool Converted() const { return converted_; }
  bool ConversionCurrent() const { return conversionCurrent_; }
  // The converted samples, ConvertedCount() of them.
  const double* ConvertedSamples() const { return converted_ ? output_.data() : nullptr; }
  uint32_t ConvertedCount() const;

  const std::string& StartLabel() const { return startLabel_; }
  const std::string& EndLabel() const { return endLabel_; }

  bool ApplyEnabled(CombineOp op) const override;
  // The apply combines the converted samples over the period; Result writes
  // ExternalSettings back.

 private:
  TimeField* MutableTimeField(int editId);
  // A real change of a field's text or unit: the edit start only moves the labels; any
  // other field makes the conversion stale.
  void FieldChanged(const FormField& field);
  void ClearLoad();
  // Takes count values now in the value buffer (loaded) or nothing (not loaded).
  void FinishLoad(bool loaded, uint32_t count, int64_t samplingTime);
  void ShowLoad();
  void ValidateSampling();
  void UpdateExternalTotal();
  bool ValidateStart();
  void ValidateOthers();
  void SetLabels();
  void ApplyRadio();
  void StartChanged();

  int64_t StretchLength() const override { return period_.value; }
  const double* StretchSamples() const override { return output_.data(); }
  void StoreOwnSettings(CreationSettings& settings) const override;

  TimeField dataSampling_;
  TimeField startTime_;
  CountField startNumber_;
  TimeField period_;
  RealField amplitude_;
  RealField offset_;
  int32_t interpolation_ = 0;
  bool startByNumber_ = false;
  bool startValid_ = false;
  int64_t conversionStart_ = 0;
  ZeroedSamples values_;
  ZeroedSamples normalised_;
  ZeroedSamples output_;
  uint32_t externalCount_ = 0;
  int64_t externalTotal_ = 0;
  double externalMax_ = 0.0;
  double externalMin_ = 0.0;
  uint32_t convertedCount_ = 0;
  bool loaded_ = false;
  bool converted_ = false;
  bool conversionCurrent_ = false;
  std::string fileName_;
  std::string countText_;
  std::string maxText_;
  std::string minText_;
  std::string zeroText_;
  std::string endTimeText_;
  std::string startLabel_;
  std::string endLabel_;
};

}  // namespace zel
