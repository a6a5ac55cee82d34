#pragma once

#include <QDialog>
#include <array>
#include <cstdint>

#include "model/TotalTimeCandidates.h"

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace zel {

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

  int SelectedRow() const { return selectedRow_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void SetInputMode(int mode);
  void Recompute();
  void ShowCandidates(const TotalTimeCandidates& candidates);
  void Accept();

  int inputMode_ = 0;  // 0 time input, 1 sampling input
  int selectedRow_ = -1;
  TotalTimeCandidates candidates_;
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
  QButtonGroup* rowGroup_;
  std::array<QRadioButton*, 3> rowRadios_{};
  std::array<std::array<QLineEdit*, 4>, 3> rowFields_{};
  QPushButton* ok_;
};

}  // namespace zel
