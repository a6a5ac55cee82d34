/*
 * Lets the user pick the instrument to bind, or none, from a list built from the remembered
 * entries plus the ones AddAttachedInstruments adds, and rename the picked entry in place. The
 * list's current row drives Select, which keeps selected_, the OK button and the name field in
 * step; edits in the name field are written back into entries_ and the row at once. The caller
 * reads Entries() and Selected() after exec. done() refuses to close while any name holds a
 * character outside CP932, whichever button closed it.
 */
#include "gui/dialogs/output/COutputSelectDlg.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeWidget>

#include "base/ShiftJis.h"
#include "gui/kit/DialogControls.h"
#include "gui/kit/DialogUnits.h"

namespace zel {
namespace {

// Text colour of the rows for entries flagged connected.
const QColor kConnectedColour(255, 0, 0);

}  // namespace

COutputSelectDlg::COutputSelectDlg(std::vector<InstrumentEntry> remembered,
                                   const DriverLibrary& driver, QWidget* parent)
    : QDialog(parent), entries_(std::move(remembered)) {
  setObjectName(QString::number(output_select_ids::kDialog));
  setWindowTitle(QStringLiteral("QDM-359指定"));
  setFont(DialogUnits::DialogFont());
  const DialogUnits du(font());
  // Sizes are in dialog units, converted through the dialog font.
  setFixedSize(du.X(200), du.Y(150));

  list_ = Numbered(new QTreeWidget(this), output_select_ids::kList);
  list_->setGeometry(du.Rect(7, 7, 186, 100));
  list_->setRootIsDecorated(false);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setHeaderLabels({QStringLiteral("シリアルNo"), QStringLiteral("表示名")});
  list_->setSortingEnabled(false);
  QHeaderView* header = list_->header();
  header->setSectionsClickable(false);
  header->setSectionsMovable(false);
  header->setStretchLastSection(false);
  header->setSectionResizeMode(QHeaderView::Fixed);
  // The header is inert: no sorting, moving or resizing by the user.
  header->setEnabled(false);
  // Clicks and resizes on the viewport reach eventFilter.
  list_->viewport()->installEventFilter(this);

  // Stale connected flags are cleared, so only the flags AddAttachedInstruments sets colour a row.
  for (auto& entry : entries_) entry.connected = false;
  AddAttachedInstruments(driver, entries_);
  for (const InstrumentEntry& entry : entries_) {
    auto* item = new QTreeWidgetItem(
        list_, {QString::fromStdString(entry.serial), QString::fromStdString(entry.name)});
    if (entry.connected)
      for (int column = 0; column < 2; ++column) item->setForeground(column, kConnectedColour);
  }

  auto* label = new QLabel(QStringLiteral("表示名入力："), this);
  label->setGeometry(du.Rect(7, 114, 50, 10));
  nameEdit_ = Numbered(new QLineEdit(this), output_select_ids::kName);
  nameEdit_->setGeometry(du.Rect(58, 112, 135, 13));
  nameEdit_->setEnabled(false);

  ok_ = Numbered(new QPushButton(QStringLiteral("OK"), this), dialog_ids::kOk);
  ok_->setGeometry(du.Rect(40, 131, 50, 14));
  ok_->setEnabled(false);
  ok_->setDefault(true);
  auto* none = Numbered(new QPushButton(QStringLiteral("指定なし"), this), dialog_ids::kCancel);
  none->setGeometry(du.Rect(110, 131, 50, 14));
  none->setAutoDefault(false);

  connect(list_, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* item) { Select(item ? list_->indexOfTopLevelItem(item) : -1); });
  connect(nameEdit_, &QLineEdit::textChanged, this, &COutputSelectDlg::NameEdited);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  connect(none, &QPushButton::clicked, this, &QDialog::reject);
  // No entry is chosen until the user picks one.
  list_->setCurrentItem(nullptr);
  list_->clearSelection();
  FitNameColumn();
}

// kSerialColumnWidth is in pixels. For a 300-pixel viewport the name column gets 230; std::max
// keeps it at 0 while the viewport is still narrower than the serial column.
void COutputSelectDlg::FitNameColumn() {
  // The name column takes what the serial number column leaves, also once a vertical scroll
  // bar has narrowed the list.
  list_->setColumnWidth(0, kSerialColumnWidth);
  list_->setColumnWidth(1, std::max(0, list_->viewport()->width() - kSerialColumnWidth));
}

void COutputSelectDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FitNameColumn();
}

bool COutputSelectDlg::eventFilter(QObject* watched, QEvent* event) {
  if (watched == list_->viewport() && event->type() == QEvent::MouseButtonPress) {
    // A click on empty space below the entries leaves nothing chosen.
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (list_->itemAt(mouse->position().toPoint()) == nullptr) {
      list_->clearSelection();
      list_->setCurrentItem(nullptr);
      Select(-1);
      // The click is consumed, so the tree does not act on it.
      return true;
    }
  }
  if (watched == list_->viewport() && event->type() == QEvent::Resize) FitNameColumn();
  return QDialog::eventFilter(watched, event);
}

void COutputSelectDlg::keyPressEvent(QKeyEvent* event) {
  // Enter is swallowed in the program's dialogs; only the OK button chooses.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return;
  QDialog::keyPressEvent(event);
}

// Runs for OK, "指定なし" and Escape alike, since every entry's name is saved whatever the choice;
// only the first bad name is reported per attempt.
void COutputSelectDlg::done(int result) {
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const std::string character = FirstCharacterWithoutCp932(entries_[i].name);
    if (character.empty()) continue;
    QMessageBox box(
        QMessageBox::Warning, QStringLiteral("ZEL"),
        QStringLiteral("表示名「%1」には保存できない文字「%2」が含まれています。\n"
                       "シフトJISで表せる文字に変えてください。")
            .arg(QString::fromStdString(entries_[i].name), QString::fromStdString(character)),
        QMessageBox::Ok, this);
    box.exec();
    // Making that row current fires currentItemChanged, so Select loads its name into the field
    // before it is focused and selected.
    list_->setCurrentItem(list_->topLevelItem(static_cast<int>(i)));
    nameEdit_->setFocus();
    nameEdit_->selectAll();
    return;
  }
  QDialog::done(result);
}

void COutputSelectDlg::Select(int index) {
  // selected_ is set before the text changes, so the textChanged from setText finds the new
  // selection (or none) in NameEdited rather than writing into the old entry.
  selected_ = index;
  const bool chosen = index >= 0 && index < static_cast<int>(entries_.size());
  ok_->setEnabled(chosen);
  nameEdit_->setEnabled(chosen);
  nameEdit_->setText(chosen ? QString::fromStdString(entries_[index].name) : QString());
}

void COutputSelectDlg::NameEdited(const QString& text) {
  if (selected_ < 0 || selected_ >= static_cast<int>(entries_.size())) return;
  const std::string name = text.toStdString();
  // Loading a row's own name through Select arrives here unchanged and stops.
  if (name == entries_[selected_].name) return;
  entries_[selected_].name = name;
  list_->topLevelItem(selected_)->setText(1, text);
}

}  // namespace zel
