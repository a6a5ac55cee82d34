#pragma once

#include <QRect>
#include <QString>

#include "wave/FormField.h"
#include "wave/FormMessage.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace zel {

// Widgets of the modification and conversion dialogs, built and synchronised from the
// window-free forms. Every control carries its number as objectName, so a dialog finds
// the widgets of a FormField by the field's control ids.

QString ControlName(int id);

QLineEdit* MakeEdit(QWidget* parent, int id, const QRect& geometry);
// "nS", "uS", "mS", "S"; no selection until a unit is shown.
QComboBox* MakeUnitList(QWidget* parent, int id, const QRect& geometry);
// The "×" beside a field, hidden until the field is invalid.
QLabel* MakeMark(QWidget* parent, int id, const QRect& geometry);
QLabel* MakeLabel(QWidget* parent, const char* text, const QRect& geometry, int id = 0);
// Buttons never take Enter: the dialogs swallow it.
QPushButton* MakeButton(QWidget* parent, int id, const char* text, const QRect& geometry);

// Writes the field's text, unit, mark and enabled state into its widgets under `dialog`
// without raising their change signals; a text the user is typing is left alone when it
// already equals the field's.
void ShowField(QWidget* dialog, const FormField& field);

// A form's message in a modal box: OK only, or OK and Cancel when it asks. True for OK.
bool ShowFormMessage(QWidget* parent, const FormMessage& message);
bool ShowFormMessage(QWidget* parent, const std::string& text);

}  // namespace zel
