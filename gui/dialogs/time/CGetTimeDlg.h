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

// Each reference's radio and the read-only field beside it, then the typed time and its unit.
namespace time_position_ids {
inline constexpr int kFromStart = 1101;
inline constexpr int kFromStartTime = 1098;
inline constexpr int kFromCursor = 1102;
inline constexpr int kFromCursorTime = 1099;
inline constexpr int kFromTimeMark = 1103;
inline constexpr int kFromTimeMarkTime = 1100;
inline constexpr int kFromEnd = 1105;
inline constexpr int kFromEndTime = 1106;
inline constexpr int kTime = 1096;
inline constexpr int kTimeUnit = 1104;
}  // namespace time_position_ids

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
