#pragma once

#include <QDialog>
#include <cstdint>
#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace zel {

class CTAMDoc;
class CandidateTable;

namespace total_time_change_ids {
inline constexpr int kTotalTime = 1001;
inline constexpr int kTotalTimeUnit = 1005;
}  // namespace total_time_change_ids

// "トータル時間の変更": lengthens or shortens a waveform while its sampling time stays. The
// user types a new total time and picks one of the two sample counts nearest to it; the
// arithmetic lives in TotalTimeChange.
class CWaveTimeChangeDlg : public QDialog {
  Q_OBJECT

 public:
  CWaveTimeChangeDlg(int64_t initialTotalTime, uint32_t initialSamplingTime,
                     uint32_t initialSampleCount, QWidget* parent = nullptr);

  // The chosen total time and count after OK (the initial values before); the sampling
  // time never changes here.
  int64_t TotalTime() const { return totalTime_; }
  uint32_t SamplingTime() const { return samplingTime_; }
  uint32_t SampleCount() const { return sampleCount_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Recompute();
  void Accept();

  int64_t totalTime_;
  uint32_t samplingTime_;
  uint32_t sampleCount_;

  QLineEdit* totalTimeEdit_;
  QComboBox* totalTimeUnit_;
  CandidateTable* table_;
  QPushButton* ok_;
};

// What the total time change command came to.
enum class TotalTimeChangeResult {
  kUnchanged,  // cancelled, or the same count confirmed
  kChanged,
  kRefused,  // the document refused the new timing
};

// Runs the total time change for the document: the dialog preset with its timing, then,
// when another count was chosen, `beforeChange` and the document's undoable change.
TotalTimeChangeResult RunTotalTimeChange(QWidget* parent, CTAMDoc& doc,
                                         const std::function<void()>& beforeChange);

}  // namespace zel
