#pragma once

#include <QDialog>
#include <memory>
#include <optional>

#include "forms/DialogRunner.h"
#include "forms/ModifyForm.h"

class QButtonGroup;
class QLabel;
class QPushButton;

namespace zel {

class CTAMDoc;
class ModifyPreview;

// "波形の修正": copies a stretch of the waveform, changes the copy by arithmetic or by
// drawing over the preview with the mouse, and combines it back at an edit start. The
// field rules, the operations and the strokes live in ModifyForm; this dialog shows the
// form, passes the user's input to it and shows its messages.
class CManualDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CManualDlg(const DialogInputs& inputs, QWidget* parent = nullptr);
  ~CManualDlg() override;

  // Runs the dialog modally. The result after an apply; nothing when it was cancelled or
  // its buffers could not be had (after the memory message).
  std::optional<DialogResult> Run();

  const ModifyForm& Form() const { return *form_; }
  ModifyPreview& Preview() { return *preview_; }
  // The preview's inner plot rectangle in the dialog's pixels: where strokes land.
  QRect PlotInDialog() const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void BuildControls();
  void TextChanged(int editId, const QString& text);
  void UnitChanged(int listId, int index);
  void Copy();
  void Execute();
  void Apply(CombineOp op);
  void Refresh();
  void ShowTraces();
  PixelRect Plot() const;

  std::unique_ptr<ModifyForm> form_;
  bool opened_ = false;
  ModifyPreview* preview_ = nullptr;
  QPushButton* copyButton_ = nullptr;
  QPushButton* executeButton_ = nullptr;
  QButtonGroup* operations_ = nullptr;
};

// Command 32787 "波形修正(&M)": the dialog at the cursor through the document's dialog
// runner; the edited span after an apply.
std::optional<EditSpan> RunModifyDialog(CTAMDoc& doc, uint32_t cursorIndex, QWidget* parent);

}  // namespace zel
