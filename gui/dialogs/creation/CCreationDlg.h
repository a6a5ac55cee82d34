#pragma once

#include <QDialog>
#include <QStringList>
#include <optional>

#include "gui/kit/DialogUnits.h"
#include "wave/SampleOps.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace zel {

class FigureWidget;
class PreviewWidget;
class SegmentForm;
struct FormMessage;

// The window side shared by the six creation dialogs: the edit start and period rows, the
// apply buttons, "作成", the preview with its start and end labels and the parameter figure.
// Every typed text and list change goes to the form, which holds the rules; the window then
// shows the form's texts, "×" marks, enabled fields and buttons back. Messages appear in
// modal boxes with the form's exact texts. Enter is swallowed, Escape cancels.
class CCreationDlg : public QDialog {
  Q_OBJECT

 public:
  // Dialog-unit sizes of the frame.
  static constexpr int kWidth = 483;
  static constexpr int kHeight = 283;

  // hasFigure is false for the noise dialog, whose preview also starts further right.
  CCreationDlg(SegmentForm& form, bool hasFigure, int height = kHeight, QWidget* parent = nullptr);

  // Opens the form (the work buffer, the remembered settings, the figure) and shows its
  // state. A work buffer that cannot be had shows the memory message and gives false.
  bool Open();
  // Open, then the modal loop; Rejected when the dialog could not open.
  int Run();

  // Shows a form's message in a modal box; true for OK.
  bool ShowMessage(const FormMessage& message);

  PreviewWidget* Preview() const { return preview_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

  // Layout helpers in dialog units. An edit and a list send their changes to the form.
  QLineEdit* AddEdit(int id, int x, int y, int width = kEditWidth);
  QComboBox* AddList(int id, int x, int y, const QStringList& items, int width = kUnitWidth);
  QComboBox* AddUnitList(int id, int x, int y);
  QLabel* AddMark(int id, int x, int y);
  QLabel* AddLabel(const QString& text, int x, int y, int width);
  QRadioButton* AddRadio(int id, const QString& text, int x, int y, int width);
  // A parameter row of the left column: two captions ("周期", "(t1)："), the edit, then a
  // unit list (unitId != 0) or a unit text ("V"), and the "×" mark.
  void AddRow(int y, const QString& name, const QString& symbol, int editId, int unitId,
              const QString& unitText, int markId);
  // "作成" at the given row of the left column.
  void PlaceCreate(int y);

  // Writes the form's state into every control; derived dialogs add their own extras.
  virtual void Refresh();

  SegmentForm& form_;
  const DialogUnits du_;

  static constexpr int kCaptionX = 7;
  static constexpr int kSymbolX = 32;
  // The column ends left of 140, where the preview's voltage labels begin.
  static constexpr int kEditX = 57;
  static constexpr int kEditWidth = 44;
  static constexpr int kUnitX = 103;
  static constexpr int kUnitWidth = 28;
  static constexpr int kMarkX = 133;

 private:
  void TextChanged(int id, const QString& text);
  void SelectionChanged(int id, int index);
  void Create();
  void Apply(CombineOp op);

  PreviewWidget* preview_;
  FigureWidget* figure_ = nullptr;
  QPushButton* create_;
  bool refreshing_ = false;
};

}  // namespace zel
