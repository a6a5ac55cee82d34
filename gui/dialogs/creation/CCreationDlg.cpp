/*
 * Provides the frame shared by the segment creation dialogs. It holds the edit-start and period
 * rows, the apply buttons, the Create button, the preview, an optional figure and the start and
 * end time labels, and it offers AddRow and PlaceCreate for each dialog's own rows. Every edit or
 * list change is written into the SegmentForm, and Refresh then redraws every control from the
 * form. Run opens the form first and starts exec only if that succeeds.
 */
#include "gui/dialogs/creation/CCreationDlg.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "forms/SegmentForm.h"
#include "gui/dialogs/creation/FigureWidget.h"
#include "gui/kit/DialogControls.h"
#include "gui/kit/FormControls.h"
#include "gui/kit/PreviewWidget.h"

namespace zel {
namespace {

// Rows, buttons and areas of the frame, in dialog units.
constexpr int kEditStartRow = 8;
// All row positions and heights here are in dialog units and are turned into pixels through du_.
constexpr int kPeriodRow = 38;
constexpr int kRowHeight = 12;
constexpr int kButtonHeight = 14;
const QRect kFirstApply(163, 6, 66, 16);
constexpr int kApplyStep = 79;
const QRect kPreviewArea(163, 48, 303, 209);
// The preview without a figure starts 11 units further right and is 11 units narrower, so both
// preview areas end at x 466.
const QRect kNoisePreviewArea(174, 48, 292, 209);
const QRect kFigureArea(17, 54, 120, 74);
constexpr int kStartLabelX = 163;
constexpr int kEndLabelX = 396;
constexpr int kTimeLabelY = 262;
constexpr int kTimeLabelWidth = 70;
constexpr int kTimeLabelHeight = 8;

}  // namespace

CCreationDlg::CCreationDlg(SegmentForm& form, bool hasFigure, int height, QWidget* parent)
    : QDialog(parent), form_(form), du_(DialogUnits::DialogFont()) {
  setWindowTitle(QString::fromUtf8(form.Caption()));
  setFont(DialogUnits::DialogFont());

  AddLabel(QStringLiteral("編集開始："), kCaptionX, kEditStartRow + 2, 52);
  AddEdit(frame_ids::kEditStart, kEditX, kEditStartRow);
  AddUnitList(frame_ids::kEditStartUnit, kUnitX, kEditStartRow);
  AddMark(frame_ids::kEditStartMark, kMarkX, kEditStartRow);
  AddLabel(QStringLiteral("期間："), kCaptionX, kPeriodRow + 2, 52);
  AddEdit(frame_ids::kPeriod, kEditX, kPeriodRow);
  AddUnitList(frame_ids::kPeriodUnit, kUnitX, kPeriodRow);
  AddMark(frame_ids::kPeriodMark, kMarkX, kPeriodRow);

  // MakeApplyButtons places the apply buttons from kFirstApply using the kApplyStep spacing, and
  // each one passes its CombineOp to Apply.
  MakeApplyButtons(
      this, du_, [this](CombineOp op) { Apply(op); }, kFirstApply, kApplyStep);
  // Each dialog places "作成" below its own rows.
  create_ = MakeButton(this, frame_ids::kCreate, "作成", QRect());
  connect(create_, &QPushButton::clicked, this, &CCreationDlg::Create);

  const QRect area = hasFigure ? kPreviewArea : kNoisePreviewArea;
  preview_ = Numbered(new PreviewWidget(this), frame_ids::kPreview);
  preview_->SetFrame(du_.Rect(area.x(), area.y(), area.width(), area.height()));
  if (hasFigure) {
    figure_ = Numbered(new FigureWidget(this), frame_ids::kFigure);
    figure_->setGeometry(
        du_.Rect(kFigureArea.x(), kFigureArea.y(), kFigureArea.width(), kFigureArea.height()));
  }
  MakeLabel(this, QString(), du_.Rect(kStartLabelX, kTimeLabelY, kTimeLabelWidth, kTimeLabelHeight),
            frame_ids::kStartLabel)
      ->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  MakeLabel(this, QString(), du_.Rect(kEndLabelX, kTimeLabelY, kTimeLabelWidth, kTimeLabelHeight),
            frame_ids::kEndLabel)
      ->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

  // The width is shared by every creation dialog, while the height in dialog units comes from the
  // caller to fit its rows.
  setFixedSize(du_.X(kWidth), du_.Y(height));
}

bool CCreationDlg::Open() {
  // If the form cannot open, its memory message is shown and the dialog never runs; Run then
  // returns Rejected.
  if (!form_.Open()) {
    ShowMessage({form_.MemoryMessage(), false});
    return false;
  }
  ParameterFigure figure;
  // A figure is drawn only when the dialog has a figure widget and the form manages to build one.
  if (figure_ != nullptr && form_.BuildFigure(figure)) figure_->SetFigure(figure);
  // The controls are filled from the form before the dialog is shown.
  Refresh();
  return true;
}

int CCreationDlg::Run() {
  return Open() ? exec() : QDialog::Rejected;
}

bool CCreationDlg::ShowMessage(const FormMessage& message) {
  return ShowFormMessage(this, message);
}

void CCreationDlg::keyPressEvent(QKeyEvent* event) {
  // Enter never presses a button or closes the dialog; Escape still cancels.
  if (IsEnterKey(*event)) return;
  QDialog::keyPressEvent(event);
}

QLineEdit* CCreationDlg::AddEdit(int id, int x, int y, int width) {
  QLineEdit* edit = MakeEdit(this, id, du_.Rect(x, y, width, kRowHeight));
  connect(edit, &QLineEdit::textChanged, this,
          [this, id](const QString& text) { TextChanged(id, text); });
  return edit;
}

QComboBox* CCreationDlg::AddList(int id, int x, int y, const QStringList& items, int width) {
  QComboBox* list = MakeList(this, id, items, du_.Rect(x, y, width, kRowHeight));
  connect(list, &QComboBox::currentIndexChanged, this,
          [this, id](int index) { SelectionChanged(id, index); });
  return list;
}

QComboBox* CCreationDlg::AddUnitList(int id, int x, int y) {
  // The unit list holds kTimeUnitCount time unit texts.
  return AddList(id, x, y, TimeUnitTexts(kTimeUnitCount));
}

QLabel* CCreationDlg::AddMark(int id, int x, int y) {
  // A mark 8 units tall, placed 2 units down, is centred in a row 12 units tall.
  return MakeMark(this, id, du_.Rect(x, y + 2, 10, 8), Qt::AlignLeft | Qt::AlignVCenter);
}

QLabel* CCreationDlg::AddLabel(const QString& text, int x, int y, int width) {
  return MakeLabel(this, text, du_.Rect(x, y, width, 8));
}

QRadioButton* CCreationDlg::AddRadio(int id, const QString& text, int x, int y, int width) {
  auto* radio = new QRadioButton(text, this);
  radio->setObjectName(ControlName(id));
  // Moved down 1 unit with a height of 10, the radio button is centred in the 12-unit row.
  radio->setGeometry(du_.Rect(x, y + 1, width, 10));
  return radio;
}

void CCreationDlg::AddRow(int y, const QString& name, const QString& symbol, int editId, int unitId,
                          const QString& unitText, int markId) {
  // An empty name or symbol leaves its column without a label, and the edit still starts at
  // kEditX.
  if (!name.isEmpty()) AddLabel(name, kCaptionX, y + 2, kSymbolX - kCaptionX);
  if (!symbol.isEmpty()) AddLabel(symbol, kSymbolX, y + 2, kEditX - kSymbolX);
  AddEdit(editId, kEditX, y);
  // A unitId of 0 means the unit is fixed, so a plain label with unitText takes the place of a
  // unit list.
  if (unitId != 0)
    AddUnitList(unitId, kUnitX, y);
  else
    AddLabel(unitText, kUnitX + 2, y + 2, kUnitWidth);
  AddMark(markId, kMarkX, y);
}

void CCreationDlg::PlaceCreate(int y) {
  create_->setGeometry(du_.Rect(kEditX, y, kEditWidth, kButtonHeight));
}

void CCreationDlg::Refresh() {
  // While this flag is set, the textChanged and currentIndexChanged signals that ShowField
  // triggers return early. Without it, each displayed value would be written back into the form
  // and start another Refresh.
  refreshing_ = true;
  for (const FormField* field : form_.Fields()) ShowField(this, *field);
  create_->setEnabled(form_.CreateEnabled());
  ShowApplyButtons(this, [this](CombineOp op) { return form_.ApplyEnabled(op); });
  ShowLabels(this, {{frame_ids::kStartLabel, &form_.StartLabel()},
                    {frame_ids::kEndLabel, &form_.EndLabel()}});
  // The preview shows the current segment only when the form reports one is ready; otherwise it is
  // cleared.
  if (form_.SegmentReady())
    preview_->SetCurrent(form_.SegmentCurrent());
  else
    preview_->ClearSegment();
  refreshing_ = false;
}

void CCreationDlg::TextChanged(int id, const QString& text) {
  if (refreshing_) return;
  form_.SetText(id, text.toStdString());
  Refresh();
}

void CCreationDlg::SelectionChanged(int id, int index) {
  if (refreshing_) return;
  form_.SetSelection(id, index);
  Refresh();
}

void CCreationDlg::Create() {
  const SegmentForm::CreateResult result = form_.CreateSegment();
  // The aligned period shows before its message does.
  Refresh();
  for (const FormMessage& message : result.messages) ShowMessage(message);
  // The preview receives the new segment only after every message has been answered.
  if (result.created) preview_->SetSegment(form_.Segment(), form_.SegmentSamples());
  Refresh();
}

void CCreationDlg::Apply(CombineOp op) {
  // When the form asks a question first, nothing is applied unless ShowMessage returns true.
  if (const std::optional<FormMessage> question = form_.ApplyQuestion()) {
    if (!ShowMessage(*question)) return;
  }
  // The dialog closes only when applying the segment to the waveform succeeds; otherwise it stays
  // open.
  if (form_.ApplyToWaveform(op)) accept();
}

}  // namespace zel
