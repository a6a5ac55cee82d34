#pragma once

#include <QMessageBox>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>

#include "forms/FormField.h"
#include "forms/FormMessage.h"
#include "wave/SampleOps.h"

class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace zel {

class DialogUnits;

// Widgets of the creation, modification and conversion dialogs, built and synchronised
// from the window-free forms. Every control carries its number as objectName, so a dialog finds
// the widgets of a FormField by the field's control ids.

QString ControlName(int id);

QLineEdit* MakeEdit(QWidget* parent, int id, const QRect& geometry);
// A drop-down list with no selection until the form shows one.
QComboBox* MakeList(QWidget* parent, int id, const QStringList& items, const QRect& geometry);
// "nS", "uS", "mS", "S"; no selection until a unit is shown.
QComboBox* MakeUnitList(QWidget* parent, int id, const QRect& geometry);
// The "×" beside a field, hidden until the field is invalid.
QLabel* MakeMark(QWidget* parent, int id, const QRect& geometry,
                 Qt::Alignment alignment = Qt::AlignCenter);
QLabel* MakeLabel(QWidget* parent, const QString& text, const QRect& geometry, int id = 0);
// Buttons never take Enter: the dialogs swallow it.
QPushButton* MakeButton(QWidget* parent, int id, const char* text, const QRect& geometry);

// The apply buttons "置換", "加算", "減算", "乗算" (1018 … 1021) in a row at the top right,
// the first at `first` and each next one `step` further right (dialog units); each calls
// apply with its operation.
void MakeApplyButtons(QWidget* dialog, const DialogUnits& du,
                      const std::function<void(CombineOp)>& apply,
                      const QRect& first = QRect(290, 6, 40, 15), int step = 44);
void ShowApplyButtons(QWidget* dialog, const std::function<bool(CombineOp)>& enabled);
// The preview control 1004 itself: hidden, it only marks where the preview lies.
void MakePreviewMarker(QWidget* dialog, const QRect& frame);
// Static texts by control id.
void ShowLabels(QWidget* dialog, std::initializer_list<std::pair<int, const std::string*>> labels);

// Writes the field's text, unit, mark and enabled state into its widgets under `dialog`
// without raising their change signals; a text the user is typing is left alone when it
// already equals the field's.
void ShowField(QWidget* dialog, const FormField& field);

// A form's message in a modal box: OK only, or OK and Cancel when it asks. True for OK.
// Every creation, modification and conversion dialog shows its messages (refusals,
// adjustments to confirm, missing memory) with the same warning icon.
bool ShowFormMessage(QWidget* parent, const FormMessage& message);
bool ShowFormMessage(QWidget* parent, const std::string& text);
// The edit start question before an apply, when the form has one; true when the apply
// may go on.
bool ConfirmApply(QWidget* parent, const std::optional<FormMessage>& question);

// Enter and the keypad's Enter, which the dialogs swallow.
bool IsEnterKey(const QKeyEvent& event);

}  // namespace zel
