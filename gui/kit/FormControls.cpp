/*
 * Creates dialog controls and later refreshes them from form state, linking the two by object
 * name. Each control is named after its numeric id, and the Show functions find it again with
 * findChild under that name. A lookup that finds no widget is skipped silently. The apply buttons
 * come from two arrays whose entries pair by index, each operation with its caption.
 */
#include "gui/kit/FormControls.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include "forms/SegmentForm.h"
#include "gui/kit/DialogControls.h"
#include "gui/kit/DialogUnits.h"

namespace zel {
namespace {

// Same order as kApplyTexts: entry i of one belongs to entry i of the other.
constexpr CombineOp kApplyOps[] = {CombineOp::Replace, CombineOp::Add, CombineOp::Subtract,
                                   CombineOp::Multiply};
constexpr const char* kApplyTexts[] = {"置換", "加算", "減算", "乗算"};

}  // namespace

QString ControlName(int id) {
  return QString::number(id);
}

QLineEdit* MakeEdit(QWidget* parent, int id, const QRect& geometry) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(ControlName(id));
  edit->setGeometry(geometry);
  return edit;
}

QComboBox* MakeList(QWidget* parent, int id, const QStringList& items, const QRect& geometry) {
  auto* list = new QComboBox(parent);
  list->setObjectName(ControlName(id));
  list->addItems(items);
  // addItems selects the first entry, so the selection is cleared to leave the list empty until a
  // value is shown.
  list->setCurrentIndex(-1);
  list->setGeometry(geometry);
  return list;
}

QComboBox* MakeUnitList(QWidget* parent, int id, const QRect& geometry) {
  return MakeList(parent, id, TimeUnitTexts(kTimeUnitCount), geometry);
}

QLabel* MakeMark(QWidget* parent, int id, const QRect& geometry, Qt::Alignment alignment) {
  QLabel* mark = MakeLabel(parent, QStringLiteral("×"), geometry, id);
  mark->setAlignment(alignment);
  mark->hide();
  return mark;
}

QLabel* MakeLabel(QWidget* parent, const QString& text, const QRect& geometry, int id) {
  auto* label = new QLabel(text, parent);
  if (id != 0) label->setObjectName(ControlName(id));
  label->setGeometry(geometry);
  return label;
}

QPushButton* MakeButton(QWidget* parent, int id, const char* text, const QRect& geometry) {
  auto* button = new QPushButton(QString::fromUtf8(text), parent);
  button->setObjectName(ControlName(id));
  // Without auto-default, the button does not become the default that Enter would press.
  button->setAutoDefault(false);
  button->setGeometry(geometry);
  return button;
}

void MakeApplyButtons(QWidget* dialog, const DialogUnits& du,
                      const std::function<void(CombineOp)>& apply, const QRect& first, int step) {
  for (int i = 0; i < 4; ++i) {
    const CombineOp op = kApplyOps[i];
    // The i-th button sits step·i dialog units right of the first; with the defaults, at x = 290,
    // 334, 378 and 422.
    QPushButton* button =
        MakeButton(dialog, ApplyButtonId(op), kApplyTexts[i],
                   du.Rect(first.x() + step * i, first.y(), first.width(), first.height()));
    // The lambda copies apply and op, so each button keeps its own operation after this loop ends.
    QObject::connect(button, &QPushButton::clicked, dialog, [apply, op] { apply(op); });
  }
}

void ShowApplyButtons(QWidget* dialog, const std::function<bool(CombineOp)>& enabled) {
  for (CombineOp op : kApplyOps) {
    // Each button is enabled or disabled on its own; a missing button is passed over.
    if (auto* button = dialog->findChild<QPushButton*>(ControlName(ApplyButtonId(op))))
      button->setEnabled(enabled(op));
  }
}

void MakePreviewMarker(QWidget* dialog, const QRect& frame) {
  auto* marker = new QWidget(dialog);
  // Named with the preview id, so a dialog can find the frame by name.
  marker->setObjectName(ControlName(frame_ids::kPreview));
  marker->setGeometry(frame);
  marker->hide();
}

void ShowLabels(QWidget* dialog, std::initializer_list<std::pair<int, const std::string*>> labels) {
  for (const auto& [id, text] : labels) {
    if (auto* label = dialog->findChild<QLabel*>(ControlName(id)))
      label->setText(QString::fromStdString(*text));
  }
}

void ShowField(QWidget* dialog, const FormField& field) {
  if (auto* edit = dialog->findChild<QLineEdit*>(ControlName(field.editId))) {
    const QString text = QString::fromStdString(field.text);
    // Setting an unchanged text would move the caret under a typing user, so the text is written
    // only when it differs. The blocker keeps the write from reporting back to the form as an
    // edit.
    if (edit->text() != text) {
      const QSignalBlocker block(edit);
      edit->setText(text);
    }
    edit->setEnabled(field.enabled);
  }
  if (field.unitId != 0) {
    if (auto* list = dialog->findChild<QComboBox*>(ControlName(field.unitId))) {
      const int index = TimeUnitIndex(field.unit);
      if (list->currentIndex() != index) {
        const QSignalBlocker block(list);
        // An index the list does not hold clears the selection instead of picking an entry.
        list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
      }
      list->setEnabled(field.enabled);
    }
  }
  if (auto* mark = dialog->findChild<QLabel*>(ControlName(field.markId)))
    mark->setVisible(field.markShown);
}

bool ShowFormMessage(QWidget* parent, const FormMessage& message) {
  QMessageBox box(QMessageBox::Warning, QStringLiteral("ZEL"), QString::fromStdString(message.text),
                  message.asksOkCancel ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok,
                  parent);
  // Any answer but OK returns false.
  return box.exec() == QMessageBox::Ok;
}

bool ShowFormMessage(QWidget* parent, const std::string& text) {
  return ShowFormMessage(parent, FormMessage{text, false});
}

bool ConfirmApply(QWidget* parent, const std::optional<FormMessage>& question) {
  // No question means no box, and the apply goes ahead.
  return !question || ShowFormMessage(parent, *question);
}

bool IsEnterKey(const QKeyEvent& event) {
  return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
}

}  // namespace zel
