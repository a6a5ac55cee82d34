#pragma once

#include <QDialog>
#include <cstdint>

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace zel {

class CandidateTable;

namespace wave_time_ids {
inline constexpr int kTimeInput = 1222;
inline constexpr int kTotalTime = 1001;
inline constexpr int kTotalTimeUnit = 1005;
inline constexpr int kSamplingInput = 1223;
inline constexpr int kSamplingTime = 1002;
inline constexpr int kSamplingTimeUnit = 1006;
inline constexpr int kCount = 1003;
}  // namespace wave_time_ids

// "トータル時間の設定": the user types a wanted total time (or a sampling time and a count)
// and picks one of up to three candidate settings. The arithmetic lives in
// TotalTimeCandidates; this dialog only reads the fields and shows the rows.
class CWaveTimeDlg : public QDialog {
  Q_OBJECT

 public:
  CWaveTimeDlg(int64_t initialTotalTime, uint32_t initialSamplingTime, uint32_t initialSampleCount,
               QWidget* parent = nullptr);

  // The chosen setting after OK (the initial values before).
  int64_t TotalTime() const { return totalTime_; }
  uint32_t SamplingTime() const { return samplingTime_; }
  uint32_t SampleCount() const { return sampleCount_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void SetInputMode(int mode);
  void Recompute();
  void Accept();

  int inputMode_ = 0;  // 0 time input, 1 sampling input
  int64_t totalTime_;
  uint32_t samplingTime_;
  uint32_t sampleCount_;

  QRadioButton* timeInput_;
  QRadioButton* samplingInput_;
  QLineEdit* totalTimeEdit_;
  QComboBox* totalTimeUnit_;
  QLineEdit* samplingTimeEdit_;
  QComboBox* samplingTimeUnit_;
  QLineEdit* countEdit_;
  CandidateTable* table_;
  QPushButton* ok_;
};

}  // namespace zel
