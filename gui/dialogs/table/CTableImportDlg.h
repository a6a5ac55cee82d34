#pragma once

#include <QDialog>
#include <QString>
#include <cstdint>
#include <optional>

#include "forms/DialogRunner.h"
#include "forms/TableImportForm.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace zel {

class CTAMDoc;

// "表形式データの取り込み": shows the first lines of a text table (or the first frames of a
// WAV file) as cells and lets the user set the lines to skip, the delimiter, the decimal
// mark, the encoding, the column of the values and an optional time column. Every change
// reads the column again; the line under the table says how many values were read or names
// the line and column of the first one that could not be. OK hands the values on. The
// reading and the proposals live in TableImportForm.
class CTableImportDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CTableImportDlg(QWidget* parent = nullptr);
  ~CTableImportDlg() override;

  // Opens a file in the dialog; false (after its message) when it cannot be read.
  bool OpenFile(const QString& path);
  const TableImportForm& Form() const { return form_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Browse();
  void Refresh();
  void FillColumnLists();
  void FillTable();
  void Confirm();

  TableImportForm form_;
  QLineEdit* fileName_ = nullptr;
  QSpinBox* skipLines_ = nullptr;
  QComboBox* delimiter_ = nullptr;
  QComboBox* decimalMark_ = nullptr;
  QComboBox* encoding_ = nullptr;
  QComboBox* column_ = nullptr;
  QComboBox* timeColumn_ = nullptr;
  QComboBox* array_ = nullptr;
  QTableWidget* table_ = nullptr;
  QLabel* status_ = nullptr;
  QPushButton* ok_ = nullptr;
};

// The file chooser of the table import: CSV and text tables and WAV files.
QString ChooseTableFile(QWidget* parent);

// Command "表形式データの取り込み(&T)...": the table import on `path`, then, after OK, the
// external data conversion dialog at the cursor with the chosen column as its data, through
// the document's dialog runner; the edited span after an apply.
std::optional<EditSpan> RunTableImport(CTAMDoc& doc, uint32_t cursorIndex, const QString& path,
                                       QWidget* parent);

}  // namespace zel
