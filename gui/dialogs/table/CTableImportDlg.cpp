/*
 * Builds the table import dialog around a TableImportForm, which holds the file, the reading
 * choices and the values read. Each control writes its choice into the form and then calls
 * Refresh. Refresh copies the form's state back into every control with signals blocked, redraws
 * the preview and updates the status line and OK. Choices that change how lines split into columns
 * call FillColumnLists first. RunTableImport opens a file, runs this dialog and, on OK, hands the
 * values and sampling time to the external data conversion dialog through the document's dialog
 * runner.
 */
#include "gui/dialogs/table/CTableImportDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include "gui/dialogs/external/CExternalDlg.h"
#include "gui/kit/DialogUnits.h"
#include "gui/kit/FormControls.h"

namespace zel {
namespace {

// Preview colours: the value column's background, the time column's background, and the text of
// skipped lines.
const QColor kValueColumn(200, 220, 255);
const QColor kTimeColumn(210, 245, 210);
const QColor kSkippedText(150, 150, 150);

QString Text(const std::string& text) {
  return QString::fromStdString(text);
}

// The object name lets a control be looked up by name, for example with findChild.
QComboBox* MakeChoice(QWidget* parent, const char* name, const QStringList& items) {
  auto* box = new QComboBox(parent);
  box->setObjectName(QString::fromLatin1(name));
  box->addItems(items);
  return box;
}

}  // namespace

CTableImportDlg::CTableImportDlg(QWidget* parent) : QDialog(parent) {
  // The caption comes from the form, so the dialog and the form share one title.
  setWindowTitle(QString::fromUtf8(form_.Caption()));
  setFont(DialogUnits::DialogFont());
  // Sizes below are in dialog units of the dialog font, so they scale with it.
  const DialogUnits du(font());

  fileName_ = new QLineEdit(this);
  fileName_->setObjectName(QStringLiteral("fileName"));
  // Read-only: the file changes only through Browse or OpenFile.
  fileName_->setReadOnly(true);
  auto* browse = new QPushButton(QStringLiteral("参照..."), this);
  browse->setObjectName(QStringLiteral("browse"));
  // Not an auto-default button, so Enter cannot press it.
  browse->setAutoDefault(false);
  connect(browse, &QPushButton::clicked, this, &CTableImportDlg::Browse);
  auto* fileRow = new QHBoxLayout;
  fileRow->addWidget(new QLabel(QStringLiteral("ﾌｧｲﾙ名："), this));
  fileRow->addWidget(fileName_, 1);
  fileRow->addWidget(browse);

  skipLines_ = new QSpinBox(this);
  skipLines_->setObjectName(QStringLiteral("skipLines"));
  skipLines_->setRange(0, 1000000);
  skipLines_->setSuffix(QStringLiteral(" 行"));
  // Skipping lines moves the first value line, so the column lists are filled again before
  // Refresh.
  connect(skipLines_, &QSpinBox::valueChanged, this, [this](int lines) {
    form_.SetSkipLines(static_cast<uint32_t>(lines));
    FillColumnLists();
    Refresh();
  });
  delimiter_ = MakeChoice(this, "delimiter",
                          {QStringLiteral("カンマ ( , )"), QStringLiteral("タブ"),
                           QStringLiteral("セミコロン ( ; )"), QStringLiteral("空白")});
  // Index -1 arrives while a list is being cleared; every handler ignores it.
  connect(delimiter_, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (index < 0) return;
    // The item order above must match kTableDelimiters, which this index selects from.
    form_.SetDelimiter(kTableDelimiters[index]);
    FillColumnLists();
    Refresh();
  });
  decimalMark_ = MakeChoice(this, "decimalMark",
                            {QStringLiteral("ピリオド ( . )"), QStringLiteral("カンマ ( , )")});
  connect(decimalMark_, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (index < 0) return;
    // The decimal mark does not change how a line splits into columns, so the lists are kept.
    form_.SetDecimalComma(index == 1);
    Refresh();
  });
  encoding_ =
      MakeChoice(this, "encoding", {QStringLiteral("UTF-8"), QStringLiteral("Shift-JIS (CP932)")});
  connect(encoding_, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (index < 0) return;
    // The encoding changes how column labels decode, so the lists are rebuilt.
    form_.SetEncoding(index == 1 ? TableEncoding::Cp932 : TableEncoding::Utf8);
    FillColumnLists();
    Refresh();
  });
  column_ = MakeChoice(this, "column", {});
  connect(column_, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (index < 0) return;
    // The form counts columns from 1 and the list from 0.
    form_.SetColumn(static_cast<uint32_t>(index + 1));
    Refresh();
  });
  timeColumn_ = MakeChoice(this, "timeColumn", {});
  connect(timeColumn_, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (index < 0) return;
    // Item 0 is "none", so the index is the column number itself, with 0 meaning no time column.
    form_.SetTimeColumn(static_cast<uint32_t>(index));
    Refresh();
  });
  array_ = MakeChoice(this, "array", {});
  connect(array_, &QComboBox::currentIndexChanged, this, [this](int index) {
    // The index picks an array by position and is checked against the form's count before use; the
    // form keeps the choice by name.
    if (index < 0 || index >= static_cast<int>(form_.Arrays().size())) return;
    form_.SetArray(form_.Arrays()[static_cast<std::size_t>(index)].name);
    FillColumnLists();
    Refresh();
  });

  auto* choices = new QGridLayout;
  // Each pair of grid columns holds a caption at 2·column and its control at 2·column + 1.
  const auto add = [&](int row, int column, const char* caption, QWidget* widget) {
    choices->addWidget(new QLabel(QString::fromUtf8(caption), this), row, column * 2);
    choices->addWidget(widget, row, column * 2 + 1);
  };
  add(0, 0, "読み飛ばす行：", skipLines_);
  add(1, 0, "区切り文字：", delimiter_);
  add(2, 0, "小数点：", decimalMark_);
  add(0, 1, "文字コード：", encoding_);
  add(1, 1, "データの列：", column_);
  add(2, 1, "時間の列：", timeColumn_);
  add(3, 0, "配列：", array_);
  // The stretch goes to the control columns, 1 and 3, not to the captions.
  choices->setColumnStretch(1, 1);
  choices->setColumnStretch(3, 1);

  table_ = new QTableWidget(this);
  table_->setObjectName(QStringLiteral("preview"));
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionMode(QAbstractItemView::NoSelection);
  table_->verticalHeader()->setDefaultSectionSize(du.Y(10));
  table_->setMinimumSize(du.X(340), du.Y(150));

  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("status"));
  status_->setWordWrap(true);
  status_->setMinimumHeight(du.Y(20));

  auto* buttons = new QDialogButtonBox(this);
  ok_ = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  ok_->setObjectName(QStringLiteral("ok"));
  QPushButton* cancel =
      buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
  cancel->setObjectName(QStringLiteral("cancel"));
  // No button is auto-default, so Enter presses neither one.
  for (QPushButton* b : {ok_, cancel}) b->setAutoDefault(false);
  connect(ok_, &QPushButton::clicked, this, &CTableImportDlg::Confirm);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fileRow);
  layout->addLayout(choices);
  layout->addWidget(table_, 1);
  layout->addWidget(status_);
  layout->addWidget(buttons);
  // Aligns the controls with the form's defaults and shows its status before any file is open.
  Refresh();
}

CTableImportDlg::~CTableImportDlg() = default;

bool CTableImportDlg::OpenFile(const QString& path) {
  // encodeName gives the local 8-bit form of the path for the form's std::string.
  if (!form_.Open(QFile::encodeName(path).toStdString())) {
    // On failure the form's message is shown, and the previous file name and lists stay as they
    // were.
    ShowFormMessage(this, form_.Message());
    return false;
  }
  fileName_->setText(path);
  // The cursor goes to the end so that a long path still shows its file name.
  fileName_->setCursorPosition(path.size());
  FillColumnLists();
  Refresh();
  return true;
}

void CTableImportDlg::Browse() {
  const QString path = ChooseTableFile(this);
  // An empty path means the chooser was cancelled.
  if (!path.isEmpty()) OpenFile(path);
}

void CTableImportDlg::FillColumnLists() {
  // Blocked so that clearing and filling do not fire the index handlers, which would write 0 or -1
  // choices back into the form.
  const QSignalBlocker columnBlock(column_);
  const QSignalBlocker timeBlock(timeColumn_);
  const QSignalBlocker arrayBlock(array_);
  array_->clear();
  for (const ArrayEntry& a : form_.Arrays()) {
    QString label = a.name.empty() ? QStringLiteral("（配列）") : Text(a.name);
    // The label reads name, rows, "× columns" only when there is more than one column, then the
    // type.
    label += QStringLiteral("  ") + QString::number(a.rows);
    if (a.columns > 1) label += QStringLiteral(" × ") + QString::number(a.columns);
    array_->addItem(label + QStringLiteral("  ") + Text(a.type));
  }
  column_->clear();
  timeColumn_->clear();
  // Item 0 of the time list is "none", so both lists hold the same labels with the time list
  // shifted by one.
  timeColumn_->addItem(QStringLiteral("なし"));
  const std::vector<std::string> labels = form_.ColumnLabels();
  for (const std::string& label : labels) {
    const QString text =
        form_.IsSound() ? QStringLiteral("チャンネル ") + Text(label) : Text(label);
    column_->addItem(text);
    timeColumn_->addItem(text);
  }
}

void CTableImportDlg::Refresh() {
  const TableFormat& f = form_.Format();
  // Only text tables use the reading options and a time column; sound files, arrays and the state
  // before any file disable them.
  const bool text = !form_.IsSound() && !form_.IsArray() && !form_.Path().empty();
  {
    // Setting the controls would otherwise fire their handlers, which would call Refresh again.
    const QSignalBlocker b1(skipLines_), b2(delimiter_), b3(decimalMark_), b4(encoding_),
        b5(column_), b6(timeColumn_), b7(array_);
    skipLines_->setValue(static_cast<int>(f.skipLines));
    delimiter_->setCurrentIndex(static_cast<int>(f.delimiter));
    decimalMark_->setCurrentIndex(f.decimalComma ? 1 : 0);
    encoding_->setCurrentIndex(f.encoding == TableEncoding::Cp932 ? 1 : 0);
    // A column beyond those of the first value line is still offered, so that the choice
    // shows and the reader names the line that lacks it.
    while (column_->count() < static_cast<int>(f.column))
      column_->addItem(QString::number(column_->count() + 1));
    // The time list needs timeColumn + 1 items, because item 0 is "none".
    while (timeColumn_->count() <= static_cast<int>(f.timeColumn))
      timeColumn_->addItem(QString::number(timeColumn_->count()));
    // Example: if the first value line has 3 columns and the form holds column 5, items "4" and
    // "5" are appended and index 4 is selected.
    column_->setCurrentIndex(static_cast<int>(f.column) - 1);
    // Files that are not text tables always show "none" as the time column.
    timeColumn_->setCurrentIndex(text ? static_cast<int>(f.timeColumn) : 0);
    for (std::size_t i = 0; i < form_.Arrays().size(); ++i)
      if (form_.Arrays()[i].name == form_.ArrayName()) array_->setCurrentIndex(static_cast<int>(i));
  }
  // The array choice is offered only when there is more than one array.
  array_->setEnabled(form_.Arrays().size() > 1);
  for (QWidget* w : std::initializer_list<QWidget*>{skipLines_, delimiter_, decimalMark_, encoding_,
                                                    timeColumn_})
    w->setEnabled(text);
  column_->setEnabled(!form_.Path().empty());
  FillTable();
  // The form's paragraph breaks become spaces so the text fits the one label.
  status_->setText(Text(form_.StatusText()).replace(QStringLiteral("\n\n"), QStringLiteral(" ")));
  // Red text and a disabled OK show that the column cannot be read.
  status_->setStyleSheet(form_.Readable() ? QString() : QStringLiteral("color: #c00000;"));
  ok_->setEnabled(form_.Readable());
}

void CTableImportDlg::FillTable() {
  const std::vector<TableImportForm::PreviewRow> rows = form_.Preview();
  const TableFormat& f = form_.Format();
  std::size_t columns = 0;
  // The table is as wide as the widest preview row; shorter rows leave empty cells.
  for (const auto& row : rows) columns = std::max(columns, row.cells.size());
  table_->clear();
  table_->setRowCount(static_cast<int>(rows.size()));
  table_->setColumnCount(static_cast<int>(columns));
  QStringList headers;
  for (std::size_t c = 1; c <= columns; ++c) headers << QString::number(c);
  table_->setHorizontalHeaderLabels(headers);
  QStringList lineNumbers;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    // Row headers show each preview row's line number in the file, not its table row.
    lineNumbers << QString::number(rows[r].line);
    for (std::size_t c = 0; c < rows[r].cells.size(); ++c) {
      auto* item = new QTableWidgetItem(Text(rows[r].cells[c]));
      // Skipped lines get grey text and no column colour.
      if (rows[r].skipped) {
        item->setForeground(kSkippedText);
      } else if (c + 1 == f.column) {
        item->setBackground(kValueColumn);
      } else if (!form_.IsSound() && c + 1 == f.timeColumn) {
        item->setBackground(kTimeColumn);
      }
      table_->setItem(static_cast<int>(r), static_cast<int>(c), item);
    }
  }
  table_->setVerticalHeaderLabels(lineNumbers);
  table_->resizeColumnsToContents();
  // The line that could not be read is shown.
  const TableProblem& p = form_.Problem();
  // The problem's line and column are taken as 1-based positions in the preview. The table scrolls
  // only when they fall inside it and that row has the cell.
  if (p.line > 0 && p.line <= rows.size() && p.column > 0)
    if (QTableWidgetItem* item =
            table_->item(static_cast<int>(p.line - 1), static_cast<int>(p.column - 1)))
      table_->scrollToItem(item);
}

void CTableImportDlg::Confirm() {
  if (!form_.Readable()) return;
  // Each note is shown in turn before the dialog closes.
  for (const FormMessage& note : form_.Notes()) ShowFormMessage(this, note);
  accept();
}

void CTableImportDlg::keyPressEvent(QKeyEvent* event) {
  // Enter never presses a button or closes the dialog; Escape still cancels.
  if (IsEnterKey(*event)) return;
  // Every other key, Escape included, goes to QDialog.
  QDialog::keyPressEvent(event);
}

QString ChooseTableFile(QWidget* parent) {
  // Returns an empty string when the user cancels.
  return QFileDialog::getOpenFileName(
      parent, QString(), QString(),
      QStringLiteral(
          "表形式ﾃﾞｰﾀ (*.csv *.txt *.tsv *.dat *.wav *.npy *.npz *.mat);;WAVﾌｧｲﾙ (*.wav);;"
          "NumPy・MATLAB ﾌｧｲﾙ (*.npy *.npz *.mat);;すべてのﾌｧｲﾙ (*)"));
}

std::optional<EditSpan> RunTableImport(CTAMDoc& doc, uint32_t cursorIndex, const QString& path,
                                       QWidget* parent) {
  CTableImportDlg table(parent);
  // A file that cannot be opened ends the command after its message, without showing the dialog;
  // Cancel ends it too.
  if (!table.OpenFile(path) || table.exec() != QDialog::Accepted) return std::nullopt;
  const TableImportForm& form = table.Form();
  // The form reference stays valid because the dialog lives until this call returns.
  return RunEditDialog(doc, cursorIndex, [&](const DialogInputs& inputs) {
    CExternalDlg dialog(inputs, parent);
    // The chosen column's values and the form's sampling time become the external dialog's data.
    dialog.LoadValues(path, form.Values(), form.SamplingTime());
    return dialog.Run();
  });
}

}  // namespace zel
