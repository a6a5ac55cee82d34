#pragma once

#include <QWidget>
#include <array>
#include <map>

class QComboBox;
class QLabel;
class QPushButton;

namespace zel {

// The information bar under the toolbar: total and sampling time, cursor and time-mark
// time and voltage, two intervals, the four cursor buttons and the output-range list,
// placed in dialog units on a 720 × 42 strip. The view writes its value fields; the frame
// handles the buttons and the list.
class CInfoBar : public QWidget {
  Q_OBJECT

 public:
  explicit CInfoBar(QWidget* parent = nullptr);

  // Writes one of the value fields (other numbers are ignored).
  void SetFieldText(int id, const QString& text);
  QString FieldText(int id) const;
  QLabel* Field(int id) const;

  // Shows range `index` in the list without reporting it as the user's choice.
  void SetRangeIndex(int index);
  int RangeIndex() const;
  QComboBox* RangeList() const { return range_; }
  QPushButton* CursorButton(int id) const;

 signals:
  void rangeChosen();
  // One of the four cursor buttons was clicked.
  void cursorButtonClicked(int id);

 private:
  QComboBox* range_;
  std::map<int, QLabel*> fields_;
  std::map<int, QPushButton*> buttons_;
};

}  // namespace zel
