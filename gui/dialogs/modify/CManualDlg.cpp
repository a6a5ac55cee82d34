/*
 * Builds the modification dialog's controls at dialog-unit positions and hands every edit, unit
 * list, button and mouse event to ModifyForm, which holds all state. After each input, Refresh
 * redraws the dialog from the form: fields, enabling, the copy button's text, the checked
 * operation, the labels and the preview traces. Mouse strokes reach the form with the preview's
 * plot rectangle in dialog pixels, and only the work trace is recomputed when the form reports a
 * change. The constructor opens the form once, and Run passes that result to the shared stretch
 * runner; RunModifyDialog creates the dialog inside the document's dialog runner.
 */
#include "gui/dialogs/modify/CManualDlg.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>

#include "forms/SegmentForm.h"
#include "gui/dialogs/modify/ModifyPreview.h"
#include "gui/kit/DialogUnits.h"
#include "gui/kit/FormControls.h"
#include "gui/kit/StretchDialog.h"
#include "model/CTAMDoc.h"

namespace zel {
namespace {

// The operations in the order of their radio buttons, with the parameter each one uses
// and the unit text beside it; rows of the group box "演算による修正".
struct OperationRow {
  ModifyOperation operation;
  const char* text;
  // Zero when the operation takes no parameter: both loops over the rows skip that row's edit,
  // unit text and mark.
  int editId;
  int markId;
  const char* unit;
};

// BuildControls walks the first five rows by index, so the row count and the radio order must stay
// in step with that loop.
constexpr OperationRow kOperationRows[] = {
    {ModifyOperation::Amplify, "増幅", modify_ids::kGain, modify_ids::kGainMark, "倍"},
    {ModifyOperation::LevelShift, "レベルシフト", modify_ids::kShift, modify_ids::kShiftMark, "V"},
    {ModifyOperation::DcRemoval, "直流分除去", 0, 0, nullptr},
    {ModifyOperation::UpperLimit, "上限リミッタ", modify_ids::kUpperLimit,
     modify_ids::kUpperLimitMark, "V"},
    {ModifyOperation::LowerLimit, "下限リミッタ", modify_ids::kLowerLimit,
     modify_ids::kLowerLimitMark, "V"},
};

}  // namespace

CManualDlg::CManualDlg(const DialogInputs& inputs, QWidget* parent)
    : QDialog(parent), form_(std::make_unique<ModifyForm>(inputs)) {
  // The form supplies the caption, so it is built before anything else in the dialog.
  setWindowTitle(QString::fromUtf8(form_->Caption()));
  setFont(DialogUnits::DialogFont());
  // The controls exist before Refresh runs, because Refresh reaches them through the member
  // pointers and findChild.
  BuildControls();
  // The open result is kept for Run rather than acted on here, so that Run can report the memory
  // message and return nothing.
  opened_ = form_->Open();
  Refresh();
}

CManualDlg::~CManualDlg() = default;

void CManualDlg::BuildControls() {
  const DialogUnits du(font());
  // Converts a rectangle given in dialog units into pixels for the dialog font.
  auto r = [&du](int x, int y, int w, int h) { return du.Rect(x, y, w, h); };
  // Each time row is a caption, an edit, a unit list and a mark. The edit's text and the list's
  // index reach the form under the row's own ids.
  auto timeRow = [&](const char* caption, int y, int editId, int unitId, int markId) {
    MakeLabel(this, caption, r(7, y + 2, 44, 9));
    QLineEdit* edit = MakeEdit(this, editId, r(52, y, 46, 13));
    QComboBox* unit = MakeUnitList(this, unitId, r(100, y, 28, 13));
    MakeMark(this, markId, r(130, y + 2, 8, 9));
    connect(edit, &QLineEdit::textChanged, this,
            [this, editId](const QString& text) { TextChanged(editId, text); });
    connect(unit, &QComboBox::currentIndexChanged, this,
            [this, unitId](int index) { UnitChanged(unitId, index); });
  };

  timeRow("編集開始：", 7, frame_ids::kEditStart, frame_ids::kEditStartUnit,
          frame_ids::kEditStartMark);
  MakeApplyButtons(this, du, [this](CombineOp op) { Apply(op); });

  timeRow("ｺﾋﾟｰ開始：", 30, modify_ids::kCopyStart, modify_ids::kCopyStartUnit,
          modify_ids::kCopyStartMark);
  timeRow("ｺﾋﾟｰ期間：", 48, frame_ids::kPeriod, frame_ids::kPeriodUnit, frame_ids::kPeriodMark);
  copyButton_ = MakeButton(this, modify_ids::kCopy, "コピー", r(52, 66, 46, 15));
  connect(copyButton_, &QPushButton::clicked, this, &CManualDlg::Copy);

  auto* group = new QGroupBox(QStringLiteral("演算による修正"), this);
  group->setGeometry(r(7, 90, 134, 112));
  operations_ = new QButtonGroup(this);
  // Each radio's button-group id is the numeric value of its ModifyOperation. The idClicked
  // handler casts that id straight back, and Refresh compares against it.
  for (int i = 0; i < 5; ++i) {
    const OperationRow& row = kOperationRows[i];
    const int y = 14 + 18 * i;
    auto* radio = new QRadioButton(QString::fromUtf8(row.text), group);
    radio->setObjectName(ControlName(OperationRadioId(row.operation)));
    radio->setGeometry(r(6, y + 1, 60, 11));
    operations_->addButton(radio, static_cast<int>(row.operation));
    // The DC removal row has only its radio button.
    if (row.editId == 0) continue;
    QLineEdit* edit = MakeEdit(group, row.editId, r(68, y, 40, 13));
    MakeLabel(group, row.unit, r(110, y + 2, 10, 9));
    MakeMark(group, row.markId, r(121, y + 2, 8, 9));
    // The id is copied into a local so the lambda captures a plain value.
    const int editId = row.editId;
    connect(edit, &QLineEdit::textChanged, this,
            [this, editId](const QString& text) { TextChanged(editId, text); });
  }
  // A click only selects the operation in the form; Refresh then sets the checked radio from the
  // form, so the form's choice is always the one shown.
  connect(operations_, &QButtonGroup::idClicked, this, [this](int id) {
    form_->SelectOperation(static_cast<ModifyOperation>(id));
    Refresh();
  });
  executeButton_ = MakeButton(this, modify_ids::kExecute, "修正実行", r(52, 210, 46, 15));
  connect(executeButton_, &QPushButton::clicked, this, &CManualDlg::Execute);

  // The preview control itself stays hidden; it only marks the preview's place.
  const QRect frame = r(163, 48, 303, 209);
  MakePreviewMarker(this, frame);
  // The preview is positioned from the same frame as the hidden marker, so the two share one
  // place.
  preview_ = new ModifyPreview(this);
  preview_->SetFrame(frame);

  // The four labels start empty; ShowLabels fills them from the form on each Refresh.
  MakeLabel(this, "", r(163, 38, 70, 8), modify_ids::kCopyStartLabel);
  MakeLabel(this, "", r(396, 38, 70, 8), modify_ids::kCopyEndLabel)
      ->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  MakeLabel(this, "", r(163, 262, 70, 8), frame_ids::kStartLabel);
  MakeLabel(this, "", r(396, 262, 70, 8), frame_ids::kEndLabel)
      ->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

  setFixedSize(du.X(483), du.Y(283));
}

std::optional<DialogResult> CManualDlg::Run() {
  return RunStretchDialog(*this, *form_, opened_);
}

// Every edit of a field is passed on at once, so the form's state and the enabling follow each
// keystroke.
void CManualDlg::TextChanged(int editId, const QString& text) {
  form_->SetText(editId, text.toStdString());
  Refresh();
}

void CManualDlg::UnitChanged(int listId, int index) {
  form_->SetSelection(listId, index);
  Refresh();
}

void CManualDlg::Copy() {
  // The button is disabled before the copy runs. Only the Refresh calls that follow set it again
  // from CopyEnabled.
  copyButton_->setEnabled(false);
  const ModifyForm::CopyResult result = form_->PressCopy();
  // The adjusted range goes into the fields before its message shows.
  Refresh();
  for (const FormMessage& message : result.messages) ShowFormMessage(this, message);
  // A second Refresh shows the state the form holds once all messages have been shown.
  Refresh();
}

void CManualDlg::Execute() {
  // The button is disabled first; Refresh enables it again only if the form's ExecuteEnabled
  // allows it.
  executeButton_->setEnabled(false);
  form_->Execute();
  Refresh();
}

void CManualDlg::Apply(CombineOp op) {
  ApplyStretch(*this, *form_, op);
}

void CManualDlg::Refresh() {
  for (const FormField* field : form_->Fields()) ShowField(this, *field);
  // The copy range is locked while "再コピー" shows.
  for (int id : {modify_ids::kCopyStart, modify_ids::kCopyStartUnit, frame_ids::kPeriod,
                 frame_ids::kPeriodUnit}) {
    // Controls are found by the name ControlName gives each id, so a missing control is skipped
    // rather than dereferenced.
    if (auto* widget = findChild<QWidget*>(ControlName(id)))
      widget->setEnabled(form_->CopyRangeEnabled());
  }
  copyButton_->setText(QString::fromUtf8(form_->CopyButtonText()));
  copyButton_->setEnabled(form_->CopyEnabled());

  // No radio button checked needs the group's exclusivity lifted for a moment.
  operations_->setExclusive(false);
  for (QAbstractButton* radio : operations_->buttons())
    radio->setChecked(operations_->id(radio) == static_cast<int>(form_->Operation()));
  operations_->setExclusive(true);
  for (const OperationRow& row : kOperationRows) {
    if (row.editId == 0) continue;
    // Each parameter edit is enabled by the form on its own, keyed by the edit's id.
    if (auto* edit = findChild<QLineEdit*>(ControlName(row.editId)))
      edit->setEnabled(form_->ParameterEnabled(row.editId));
  }
  executeButton_->setEnabled(form_->ExecuteEnabled());

  ShowApplyButtons(this, [this](CombineOp op) { return form_->ApplyEnabled(op); });
  ShowLabels(this, {{modify_ids::kCopyStartLabel, &form_->CopyStartLabel()},
                    {modify_ids::kCopyEndLabel, &form_->CopyEndLabel()},
                    {frame_ids::kStartLabel, &form_->StartLabel()},
                    {frame_ids::kEndLabel, &form_->EndLabel()}});
  // Traces come last, after every field and label has been updated.
  ShowTraces();
}

void CManualDlg::ShowTraces() {
  // Once the form holds a copy, both traces are recomputed over CopyCount samples. Without a copy,
  // traces are cleared only when some are shown, so each Refresh does not force a repaint.
  if (form_->Copied())
    preview_->SetTraces(form_->ReferenceCopy(), form_->WorkCopy(), form_->CopyCount());
  else if (preview_->HasTraces())
    preview_->ClearTraces();
}

QRect CManualDlg::PlotInDialog() const {
  // PlotRect is in the preview's own coordinates. Shifting it by the preview's position puts it in
  // the dialog coordinates that the mouse events use.
  return preview_->PlotRect().translated(preview_->pos());
}

PixelRect CManualDlg::Plot() const {
  const QRect plot = PlotInDialog();
  // QRect's right and bottom are inclusive. For example, a plot at left 100 with width 300 gives
  // right 399.
  return PixelRect{plot.left(), plot.top(), plot.right(), plot.bottom()};
}

void CManualDlg::keyPressEvent(QKeyEvent* event) {
  // Enter never presses a button or closes the dialog; Escape still cancels.
  if (IsEnterKey(*event)) return;
  QDialog::keyPressEvent(event);
}

void CManualDlg::mousePressEvent(QMouseEvent* event) {
  // Only the left button starts a stroke; other buttons keep the default handling.
  if (event->button() != Qt::LeftButton) return QDialog::mousePressEvent(event);
  const QPoint p = event->position().toPoint();
  // The form reports whether the press changed the work copy, and only then is the work trace
  // recomputed.
  if (form_->MouseDown(Plot(), p.x(), p.y()))
    preview_->SetWork(form_->WorkCopy(), form_->CopyCount());
}

void CManualDlg::mouseMoveEvent(QMouseEvent* event) {
  // Moves are taken only while the form is drawing. Whether the left button is still held goes
  // with each move, so the form can act on a release it never saw.
  if (!form_->Drawing()) return QDialog::mouseMoveEvent(event);
  const QPoint p = event->position().toPoint();
  if (form_->MouseMove(Plot(), p.x(), p.y(), (event->buttons() & Qt::LeftButton) != 0))
    preview_->SetWork(form_->WorkCopy(), form_->CopyCount());
}

void CManualDlg::mouseReleaseEvent(QMouseEvent* event) {
  // The release ends any stroke in the form, and the base class still gets the event.
  if (event->button() == Qt::LeftButton) form_->MouseUp();
  QDialog::mouseReleaseEvent(event);
}

std::optional<EditSpan> RunModifyDialog(CTAMDoc& doc, uint32_t cursorIndex, QWidget* parent) {
  // The dialog lives only inside the runner's callback and is built from the inputs the runner
  // prepares at the cursor.
  return RunEditDialog(doc, cursorIndex, [parent](const DialogInputs& inputs) {
    CManualDlg dialog(inputs, parent);
    return dialog.Run();
  });
}

}  // namespace zel
