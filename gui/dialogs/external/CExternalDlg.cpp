/*
 * Builds and runs the dialog that reads an external data file and converts it into a segment of
 * the document. The ExternalForm it owns holds all the state and rules. Each user action is passed
 * to the form and followed by Refresh: typed text, a list pick, a radio click, a file browse or
 * drop, or a conversion. Refresh copies the form's texts, marks, checked states and enabled
 * buttons back into the controls. A loaded file fills the small data preview, a conversion fills
 * the large preview, and applying and the modal loop go through the shared stretch-dialog helpers.
 */
#include "gui/dialogs/external/CExternalDlg.h"

#include <QApplication>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include "app/AppInfo.h"
#include "forms/SegmentForm.h"
#include "gui/dialogs/external/DataPreview.h"
#include "gui/kit/DialogUnits.h"
#include "gui/kit/FormControls.h"
#include "gui/kit/PreviewWidget.h"
#include "gui/kit/StretchDialog.h"
#include "model/CTAMDoc.h"

namespace zel {
namespace {

// Left column of the dialog, in dialog units: captions, then edits, unit lists and marks.
constexpr int kEditX = 52;
// Unit lists and marks sit right of the 46-unit edits that start at kEditX.
constexpr int kUnitX = 100;
constexpr int kMarkX = 130;

}  // namespace

// The controls are built before the form opens, so the Refresh after it has every control to fill.
// The open result is kept for Run.
CExternalDlg::CExternalDlg(const DialogInputs& inputs, QWidget* parent)
    : QDialog(parent), form_(std::make_unique<ExternalForm>(inputs)) {
  setWindowTitle(QString::fromUtf8(form_->Caption()));
  setFont(DialogUnits::DialogFont());
  // Without this the dialog never receives the drag and drop events below.
  setAcceptDrops(true);
  BuildControls();
  opened_ = form_->Open();
  Refresh();
}

CExternalDlg::~CExternalDlg() = default;

void CExternalDlg::BuildControls() {
  const DialogUnits du(font());
  // Every position and size below is in dialog units and converted to pixels for the dialog font.
  auto r = [&du](int x, int y, int w, int h) { return du.Rect(x, y, w, h); };
  // Each edit reports its text to the form under its own id.
  auto edit = [&](int id, int y) {
    QLineEdit* field = MakeEdit(this, id, r(kEditX, y, 46, 13));
    connect(field, &QLineEdit::textChanged, this,
            [this, id](const QString& text) { TextChanged(id, text); });
    return field;
  };
  auto unitList = [&](int id, int y) {
    QComboBox* list = MakeUnitList(this, id, r(kUnitX, y, 28, 13));
    connect(list, &QComboBox::currentIndexChanged, this,
            [this, id](int index) { SelectionChanged(id, index); });
  };
  // Marks and captions sit two units lower than their 13-unit-high row, level with the edit's
  // text.
  auto mark = [&](int id, int y) { MakeMark(this, id, r(kMarkX, y + 2, 8, 9)); };
  auto caption = [&](const char* text, int y) { MakeLabel(this, text, r(7, y + 2, 44, 9)); };

  caption("編集開始：", 7);
  edit(frame_ids::kEditStart, 7);
  unitList(frame_ids::kEditStartUnit, 7);
  mark(frame_ids::kEditStartMark, 7);
  // The apply buttons are placed by the shared helper and report their combine operation to Apply.
  MakeApplyButtons(this, du, [this](CombineOp op) { Apply(op); });

  caption("ﾌｧｲﾙ名：", 28);
  fileName_ = MakeEdit(this, external_ids::kFileName, r(kEditX, 28, 86, 13));
  // Only Browse, a drop and Refresh write this field.
  fileName_->setReadOnly(true);
  QPushButton* browse =
      MakeButton(this, external_ids::kBrowse, "参照・読込", r(kEditX, 44, 46, 14));
  connect(browse, &QPushButton::clicked, this, &CExternalDlg::Browse);
  progress_ = new QProgressBar(this);
  progress_->setObjectName(ControlName(external_ids::kProgress));
  progress_->setGeometry(r(kUnitX, 46, 38, 10));
  // The bar takes percentages. It stays hidden until the first progress report.
  progress_->setRange(0, 100);
  progress_->setValue(0);
  progress_->setTextVisible(false);
  progress_->hide();
  caption("ﾃﾞｰﾀ数：", 62);
  count_ = MakeEdit(this, external_ids::kCount, r(kEditX, 62, 46, 13));
  count_->setReadOnly(true);
  caption("ｻﾝﾌﾟﾘﾝｸﾞ：", 80);
  // The sampling text is limited to eight characters.
  edit(external_ids::kDataSampling, 80)->setMaxLength(8);
  unitList(external_ids::kDataSamplingUnit, 80);
  mark(external_ids::kDataSamplingMark, 80);

  dataPreview_ = new DataPreview(this);
  dataPreview_->setObjectName(ControlName(external_ids::kSmallPreview));
  dataPreview_->setGeometry(r(kEditX, 98, 86, 44));
  // These labels start empty. Refresh fills them from the form's texts for the loaded data.
  MakeLabel(this, "", r(7, 98, 43, 8), external_ids::kMaxLabel)
      ->setAlignment(Qt::AlignRight | Qt::AlignTop);
  MakeLabel(this, "", r(7, 134, 43, 8), external_ids::kMinLabel)
      ->setAlignment(Qt::AlignRight | Qt::AlignBottom);
  MakeLabel(this, "", r(kEditX, 144, 30, 8), external_ids::kZeroLabel);
  MakeLabel(this, "", r(78, 144, 60, 8), external_ids::kEndTimeLabel)
      ->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

  byTime_ = new QRadioButton(QStringLiteral("変換開始："), this);
  byTime_->setObjectName(ControlName(external_ids::kStartByTime));
  byTime_->setGeometry(r(4, 159, 48, 11));
  // Each start radio only sets the start choice in the form. Refresh then sets both checked
  // states.
  connect(byTime_, &QRadioButton::clicked, this, [this] {
    form_->SetStartByNumber(false);
    Refresh();
  });
  edit(external_ids::kStartTime, 158);
  unitList(external_ids::kStartTimeUnit, 158);
  mark(external_ids::kStartTimeMark, 158);
  byNumber_ = new QRadioButton(QStringLiteral("開始ﾃﾞｰﾀ："), this);
  byNumber_->setObjectName(ControlName(external_ids::kStartByNumber));
  byNumber_->setGeometry(r(4, 176, 48, 11));
  connect(byNumber_, &QRadioButton::clicked, this, [this] {
    form_->SetStartByNumber(true);
    Refresh();
  });
  edit(external_ids::kStartNumber, 175);
  MakeLabel(this, "番目", r(kUnitX, 177, 20, 9));
  mark(external_ids::kStartNumberMark, 175);

  caption("期間：", 192);
  edit(frame_ids::kPeriod, 192);
  unitList(frame_ids::kPeriodUnit, 192);
  mark(frame_ids::kPeriodMark, 192);
  caption("振幅係数：", 209);
  edit(external_ids::kAmplitude, 209);
  mark(external_ids::kAmplitudeMark, 209);
  caption("ｵﾌｾｯﾄ：", 226);
  edit(external_ids::kOffset, 226);
  MakeLabel(this, "V", r(kUnitX, 228, 10, 9));
  mark(external_ids::kOffsetMark, 226);
  caption("ﾃﾞｰﾀ補間：", 243);
  // Built directly rather than as a unit list, because its two items are interpolation choices and
  // not units.
  interpolation_ = new QComboBox(this);
  interpolation_->setObjectName(ControlName(external_ids::kInterpolation));
  interpolation_->addItems({QStringLiteral("補間なし"), QStringLiteral("直線補間")});
  interpolation_->setGeometry(r(kEditX, 243, 52, 13));
  connect(interpolation_, &QComboBox::currentIndexChanged, this,
          [this](int index) { SelectionChanged(external_ids::kInterpolation, index); });
  mark(external_ids::kInterpolationMark, 243);
  convert_ = MakeButton(this, external_ids::kConvert, "ﾃﾞｰﾀ変換", r(kEditX, 262, 46, 15));
  connect(convert_, &QPushButton::clicked, this, &CExternalDlg::Convert);

  // The preview control itself stays hidden; it only marks the preview's place.
  const QRect frame = r(163, 48, 303, 229);
  // The hidden marker holds the preview's place; the widget draws itself inside the same frame.
  MakePreviewMarker(this, frame);
  preview_ = new PreviewWidget(this);
  preview_->SetFrame(frame);
  MakeLabel(this, "", r(163, 282, 70, 8), frame_ids::kStartLabel);
  MakeLabel(this, "", r(396, 282, 70, 8), frame_ids::kEndLabel)
      ->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

  // 483 by 303 dialog units, converted to pixels; the dialog cannot be resized.
  setFixedSize(du.X(483), du.Y(303));
}

// Passes the constructor's open result to the shared runner along with the dialog and form.
std::optional<DialogResult> CExternalDlg::Run() {
  return RunStretchDialog(*this, *form_, opened_);
}

// A cancelled file dialog gives an empty path and loads nothing.
void CExternalDlg::Browse() {
  const QString path = QFileDialog::getOpenFileName(
      this, QString(), QString(),
      QStringLiteral("CSVﾌｧｲﾙ (*.csv *.txt);;ZELﾌｧｲﾙ (*.zel);;すべてのﾌｧｲﾙ (*)"));
  if (!path.isEmpty()) LoadFile(path);
}

void CExternalDlg::LoadFile(const QString& path) {
  // The field shows the path at once; a failed read empties it again.
  fileName_->setText(path);
  // The cursor stays busy for the whole read; it is restored before any message box appears.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  progress_->setValue(0);
  // Only a text file reports progress, so the bar shows only while one is read.
  const ExternalForm::ActionResult result =
      form_->LoadFile(QFile::encodeName(path).toStdString(), FileLayoutKind(), [this](int percent) {
        // The bar appears only at the first report, so a file read without reports never shows it.
        if (!progress_->isVisible()) progress_->show();
        progress_->setValue(percent);
        // The read blocks the event loop, so the bar is painted at once instead of waiting for an
        // update.
        progress_->repaint();
      });
  progress_->hide();
  QApplication::restoreOverrideCursor();
  // Every message from the read is shown in order before the previews change.
  for (const FormMessage& message : result.messages) ShowFormMessage(this, message);
  ShowLoadedValues();
}

void CExternalDlg::LoadValues(const QString& path, std::span<const double> values,
                              int64_t samplingTime) {
  // Values already in memory need no progress bar or wait cursor.
  form_->LoadValues(QFile::encodeName(path).toStdString(), values, samplingTime);
  ShowLoadedValues();
}

void CExternalDlg::ShowLoadedValues() {
  // With nothing loaded, the small preview is cleared rather than left showing an earlier file.
  if (form_->Loaded())
    dataPreview_->SetValues(form_->PreviewValues(), form_->ExternalCount());
  else
    dataPreview_->ClearValues();
  Refresh();
}

void CExternalDlg::TextChanged(int editId, const QString& text) {
  // The form gets the new text first, then every control is redrawn from it.
  form_->SetText(editId, text.toStdString());
  Refresh();
}

void CExternalDlg::SelectionChanged(int listId, int index) {
  form_->SetSelection(listId, index);
  Refresh();
}

void CExternalDlg::Convert() {
  // The first Refresh shows the aligned period in its field while the conversion's message is up.
  const ExternalForm::ActionResult result = form_->Convert();
  // The aligned period shows in its field while its message is up.
  Refresh();
  for (const FormMessage& message : result.messages) ShowFormMessage(this, message);
  // The large preview shows the new samples only when the conversion succeeded; otherwise it is
  // cleared.
  if (form_->Converted())
    preview_->SetSegment(form_->ConvertedSamples(), form_->ConvertedCount());
  else
    preview_->ClearSegment();
  // The second Refresh syncs the controls with the preview's new state.
  Refresh();
}

void CExternalDlg::Apply(CombineOp op) {
  ApplyStretch(*this, *form_, op);
}

void CExternalDlg::Refresh() {
  for (const FormField* field : form_->Fields()) ShowField(this, *field);
  const QString fileName = QFile::decodeName(QByteArray::fromStdString(form_->FileName()));
  // Written only when the text differs, so an unchanged name leaves the field alone.
  if (fileName_->text() != fileName) fileName_->setText(fileName);
  count_->setText(QString::fromStdString(form_->CountText()));
  ShowLabels(this, {{external_ids::kMaxLabel, &form_->MaxText()},
                    {external_ids::kMinLabel, &form_->MinText()},
                    {external_ids::kZeroLabel, &form_->ZeroText()},
                    {external_ids::kEndTimeLabel, &form_->EndTimeText()},
                    {frame_ids::kStartLabel, &form_->StartLabel()},
                    {frame_ids::kEndLabel, &form_->EndLabel()}});
  byTime_->setChecked(!form_->StartByNumber());
  byNumber_->setChecked(form_->StartByNumber());
  if (interpolation_->currentIndex() != form_->InterpolationIndex()) {
    // Blocked so that showing the form's choice does not call SelectionChanged and Refresh again.
    const QSignalBlocker block(interpolation_);
    interpolation_->setCurrentIndex(form_->InterpolationIndex());
  }
  // The mark is looked up by its control name; the mark is skipped if it is not found.
  if (auto* mark = findChild<QLabel*>(ControlName(external_ids::kInterpolationMark)))
    mark->setVisible(form_->InterpolationMarkShown());
  convert_->setEnabled(form_->ConvertEnabled());
  ShowApplyButtons(this, [this](CombineOp op) { return form_->ApplyEnabled(op); });
  // An earlier segment is cleared once the form no longer holds a conversion. Otherwise only the
  // preview's current flag is brought in line with the form.
  if (!form_->Converted()) {
    if (preview_->HasSegment()) preview_->ClearSegment();
  } else if (preview_->IsCurrent() != form_->ConversionCurrent()) {
    preview_->SetCurrent(form_->ConversionCurrent());
  }
}

// Same key handling as the creation dialogs.
void CExternalDlg::keyPressEvent(QKeyEvent* event) {
  // Enter never presses a button or closes the dialog; Escape still cancels.
  if (IsEnterKey(*event)) return;
  QDialog::keyPressEvent(event);
}

void CExternalDlg::dragEnterEvent(QDragEnterEvent* event) {
  // Any drag carrying URLs is accepted here; the drop itself checks the first URL.
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void CExternalDlg::dropEvent(QDropEvent* event) {
  // Only the first file of a drop is read.
  const QList<QUrl> urls = event->mimeData()->urls();
  // A drop whose first URL is not a local file is ignored and not accepted.
  if (urls.isEmpty() || !urls.first().isLocalFile()) return;
  event->acceptProposedAction();
  LoadFile(urls.first().toLocalFile());
}

std::optional<EditSpan> RunExternalDialog(CTAMDoc& doc, uint32_t cursorIndex, QWidget* parent) {
  // Unlike the creation runners, the dialog builds its own form from the inputs, and its Run
  // result is returned as it stands.
  return RunEditDialog(doc, cursorIndex, [parent](const DialogInputs& inputs) {
    CExternalDlg dialog(inputs, parent);
    return dialog.Run();
  });
}

}  // namespace zel
