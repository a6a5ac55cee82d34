/*
 * Builds the dialogs' Qt widgets and copies form state into them. Each Make function parents a new
 * widget to the dialog and sets its objectName to the control id. ShowField finds widgets again by
 * those names with findChild, so an id is meant to name one widget of its type. ShowFormMessage
 * runs a modal box and reports whether OK was pressed.
 */
#include "wave/dialogs/FormControls.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>

namespace zel {

QString ControlName(int id) {
  return QString::number(id);
}

QLineEdit* MakeEdit(QWidget* parent, int id, const QRect& geometry) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(ControlName(id));
  edit->setGeometry(geometry);
  return edit;
}

QComboBox* MakeUnitList(QWidget* parent, int id, const QRect& geometry) {
  auto* list = new QComboBox(parent);
  list->setObjectName(ControlName(id));
  for (const char* unit : {"nS", "uS", "mS", "S"}) list->addItem(QString::fromLatin1(unit));
  // The list starts with no selection until ShowField picks a unit.
  list->setCurrentIndex(-1);
  list->setGeometry(geometry);
  return list;
}

QLabel* MakeMark(QWidget* parent, int id, const QRect& geometry) {
  QLabel* mark = MakeLabel(parent, "×", geometry, id);
  mark->setAlignment(Qt::AlignCenter);
  mark->hide();
  return mark;
}

QLabel* MakeLabel(QWidget* parent, const char* text, const QRect& geometry, int id) {
  auto* label = new QLabel(QString::fromUtf8(text), parent);
  // Id 0 leaves a label unnamed, so ShowField never finds it.
  if (id != 0) label->setObjectName(ControlName(id));
  label->setGeometry(geometry);
  return label;
}

QPushButton* MakeButton(QWidget* parent, int id, const char* text, const QRect& geometry) {
  auto* button = new QPushButton(QString::fromUtf8(text), parent);
  button->setObjectName(ControlName(id));
  // With autoDefault off, a focused button is not pressed by Enter.
  button->setAutoDefault(false);
  button->setGeometry(geometry);
  return button;
}

void ShowField(QWidget* dialog, const FormField& field) {
  if (auto* edit = dialog->findChild<QLineEdit*>(ControlName(field.editId))) {
    const QString text = QString::fromStdString(field.text);
    // The text is compared first so that an equal value keeps the cursor and undo history. The
    // signal blocker keeps setText from raising a change back into the form.
    if (edit->text() != text) {
      const QSignalBlocker block(edit);
      edit->setText(text);
    }
    edit->setEnabled(field.enabled);
  }
  if (field.unitId != 0) {
    if (auto* list = dialog->findChild<QComboBox*>(ControlName(field.unitId))) {
      if (list->currentIndex() != field.unit) {
        const QSignalBlocker block(list);
        // A unit outside the list's range clears the selection instead of picking an item.
        list->setCurrentIndex(field.unit >= 0 && field.unit < list->count() ? field.unit : -1);
      }
      list->setEnabled(field.enabled);
    }
  }
  if (auto* mark = dialog->findChild<QLabel*>(ControlName(field.markId)))
    mark->setVisible(field.markShown);
}

bool ShowFormMessage(QWidget* parent, const FormMessage& message) {
  QMessageBox box(QMessageBox::NoIcon, QStringLiteral("ZEL"), QString::fromStdString(message.text),
                  message.asksOkCancel ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok,
                  parent);
  // Any result other than OK, including Cancel, gives false.
  return box.exec() == QMessageBox::Ok;
}

bool ShowFormMessage(QWidget* parent, const std::string& text) {
  // A plain text is shown with OK only.
  return ShowFormMessage(parent, FormMessage{text, false});
}

}  // namespace zel
