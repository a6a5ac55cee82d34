#pragma once

#include <QDialog>
#include <memory>
#include <optional>
#include <span>

#include "forms/DialogRunner.h"
#include "forms/ExternalForm.h"

class QComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace zel {

class CTAMDoc;
class DataPreview;
class PreviewWidget;

// "外部データの変換": reads values from a CSV/text file or a waveform file (chosen with
// "参照・読込" or dropped on the dialog), resamples them onto the waveform's sampling time
// and combines the result at an edit start. The reading, the field rules and the
// conversion live in ExternalForm; this dialog shows the form, passes the user's input to
// it and shows its messages.
class CExternalDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CExternalDlg(const DialogInputs& inputs, QWidget* parent = nullptr);
  ~CExternalDlg() override;

  // Runs the dialog modally. The result after an apply; nothing when it was cancelled or
  // its buffers could not be had (after the memory message).
  std::optional<DialogResult> Run();

  // Reads a file as "参照・読込" does after the file dialog, or as a drop does.
  void LoadFile(const QString& path);
  // Takes values read elsewhere (the table import) as the loaded data; `path` shows as the
  // file name and a samplingTime above 0 becomes the external sampling time.
  void LoadValues(const QString& path, std::span<const double> values, int64_t samplingTime);

  const ExternalForm& Form() const { return *form_; }
  PreviewWidget& Preview() { return *preview_; }
  DataPreview& SmallPreview() { return *dataPreview_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void BuildControls();
  void Browse();
  void TextChanged(int editId, const QString& text);
  void SelectionChanged(int listId, int index);
  void Convert();
  void Apply(CombineOp op);
  void Refresh();
  void ShowLoadedValues();

  std::unique_ptr<ExternalForm> form_;
  bool opened_ = false;
  PreviewWidget* preview_ = nullptr;
  DataPreview* dataPreview_ = nullptr;
  QLineEdit* fileName_ = nullptr;
  QLineEdit* count_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QRadioButton* byTime_ = nullptr;
  QRadioButton* byNumber_ = nullptr;
  QComboBox* interpolation_ = nullptr;
  QPushButton* convert_ = nullptr;
};

// Command 32793 "外部データ(&F)": the dialog at the cursor through the document's dialog
// runner; the edited span after an apply.
std::optional<EditSpan> RunExternalDialog(CTAMDoc& doc, uint32_t cursorIndex, QWidget* parent);

}  // namespace zel
