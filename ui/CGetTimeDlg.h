#pragma once

#include <QDialog>
#include <QString>
#include <array>

#include "model/TimePosition.h"

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace zel {

// The time position dialog: the user types a time from the start point, the cursor, the
// time mark or the end point, sees the position it names written from all four, and on OK
// the request gets that position. The arithmetic lives in TimePosition.
class CGetTimeDlg : public QDialog {
  Q_OBJECT

 public:
  // An empty caption keeps "時間指定".
  CGetTimeDlg(TimePositionRequest& request, const QString& caption, bool timeMarkOffered,
              QWidget* parent = nullptr);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Recompute();
  void Accept();

  TimePositionRequest& request_;
  bool timeMarkOffered_;
  TimePositionEntry entry_;

  QButtonGroup* references_;
  std::array<QLineEdit*, 4> results_{};
  QLineEdit* timeEdit_;
  QComboBox* unitList_;
  QPushButton* ok_;
};

}  // namespace zel
