/*
 * Shows a group of candidate rows under four column headings; each row is a radio plus four
 * read-only fields. Show keeps a copy of the given TotalTimeCandidates, rewrites every row's
 * texts, enables only the present rows and checks the default row. A user's click updates
 * selectedRow_ through the button group. SelectedRow maps that index back into the stored copy and
 * returns null when the index is out of range or its row is not present.
 */
#include "gui/dialogs/time/CandidateTable.h"

#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "gui/kit/DialogControls.h"
#include "gui/kit/DialogUnits.h"

namespace zel {
namespace {

// Column positions inside the group, in dialog units.
constexpr int kColumnX[4] = {41, 117, 193, 269};
// Fields are drawn two units narrower than this, leaving a gap between columns that start 76 units
// apart.
constexpr int kColumnWidth = 72;

}  // namespace

CandidateTable::CandidateTable(int rowCount, const DialogUnits& du, QWidget* parent)
    : QGroupBox(QStringLiteral("設定選択"), parent), rowCount_(rowCount) {
  const char* headings[4] = {"トータル時間", "サンプリング時間", "サンプリングデータ数",
                             "時間誤差"};
  for (int c = 0; c < 4; ++c) {
    auto* heading = new QLabel(QString::fromUtf8(headings[c]), this);
    heading->setGeometry(du.Rect(kColumnX[c], 10, kColumnWidth, 10));
    heading->setAlignment(Qt::AlignCenter);
  }
  rowGroup_ = new QButtonGroup(this);
  // rowCount_ may be at most 3, because rowRadios_, rowFields_ and candidate_ids each hold three
  // rows.
  for (int r = 0; r < rowCount_; ++r) {
    const int y = 22 + 16 * r;
    rowRadios_[r] = Numbered(new QRadioButton(QStringLiteral("設定 %1").arg(r + 1), this),
                             candidate_ids::kRowRadios[r]);
    rowRadios_[r]->setGeometry(du.Rect(6, y + 1, 34, 10));
    // The group id is the row index, so the click handler below can store it directly as
    // selectedRow_.
    rowGroup_->addButton(rowRadios_[r], r);
    for (int c = 0; c < 4; ++c) {
      auto* field = Numbered(new QLineEdit(this), candidate_ids::kRowFields[r][c]);
      field->setReadOnly(true);
      field->setFocusPolicy(Qt::NoFocus);
      field->setAlignment(Qt::AlignRight);
      field->setGeometry(du.Rect(kColumnX[c], y, kColumnWidth - 2, 13));
      rowFields_[r][c] = field;
    }
  }
  connect(rowGroup_, &QButtonGroup::idClicked, this, [this](int row) { selectedRow_ = row; });
}

void CandidateTable::Show(const TotalTimeCandidates& candidates) {
  candidates_ = candidates;
  // The default row from the model replaces any earlier user choice every time new candidates are
  // shown.
  selectedRow_ = candidates.selectedRow;
  // Unchecking needs the group's exclusivity lifted for a moment.
  rowGroup_->setExclusive(false);
  for (int r = 0; r < rowCount_; ++r) {
    const TotalTimeRow& row = candidates.rows[r];
    const TotalTimeRowTexts texts = RowTexts(row);
    const std::string* values[4] = {&texts.totalTime, &texts.samplingTime, &texts.sampleCount,
                                    &texts.error};
    // Texts are written for all rows, including the ones that are not present, so the fields of
    // those rows get whatever RowTexts gives for them.
    for (int c = 0; c < 4; ++c) rowFields_[r][c]->setText(QString::fromStdString(*values[c]));
    rowRadios_[r]->setEnabled(row.present);
    // With exclusivity lifted, each row can be set independently; a selectedRow_ of -1 leaves
    // every radio unchecked.
    rowRadios_[r]->setChecked(r == selectedRow_);
  }
  rowGroup_->setExclusive(true);
}

const TotalTimeRow* CandidateTable::SelectedRow() const {
  // The index is checked against rowCount_ and not against the three rows of the model, so a
  // two-row table never returns its third row.
  if (selectedRow_ < 0 || selectedRow_ >= rowCount_) return nullptr;
  const TotalTimeRow& row = candidates_.rows[selectedRow_];
  return row.present ? &row : nullptr;
}

}  // namespace zel
