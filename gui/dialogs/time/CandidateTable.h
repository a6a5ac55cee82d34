#pragma once

#include <QGroupBox>
#include <array>

#include "model/TotalTimeCandidates.h"

class QButtonGroup;
class QLineEdit;
class QRadioButton;

namespace zel {

class DialogUnits;

// The rows' radios "設定 1" … "設定 3" and each row's four read-only fields.
namespace candidate_ids {
inline constexpr int kRowRadios[3] = {1173, 1170, 1174};
inline constexpr int kRowFields[3][4] = {
    {1175, 1176, 1177, 1178}, {1179, 1180, 1181, 1182}, {1183, 1184, 1185, 1186}};
}  // namespace candidate_ids

// The group "設定選択" of the total time dialogs: column headings and up to three rows
// "設定 1" … "設定 3", each a radio and four read-only fields (total time, sampling time,
// count, time error). It shows a set of candidates and remembers which row the user chose.
class CandidateTable : public QGroupBox {
  Q_OBJECT

 public:
  // rowCount is 2 or 3; the table is laid out from its own top-left corner.
  CandidateTable(int rowCount, const DialogUnits& units, QWidget* parent);

  // Width and height of the group in dialog units.
  static constexpr int kWidth = 346;
  static int Height(int rowCount) { return 26 + 16 * rowCount; }

  // Empties every row, then fills the present ones and checks the default row.
  void Show(const TotalTimeCandidates& candidates);
  // The chosen row, when it holds a candidate.
  const TotalTimeRow* SelectedRow() const;

 private:
  int rowCount_;
  int selectedRow_ = -1;
  TotalTimeCandidates candidates_;
  QButtonGroup* rowGroup_;
  std::array<QRadioButton*, 3> rowRadios_{};
  std::array<std::array<QLineEdit*, 4>, 3> rowFields_{};
};

}  // namespace zel
