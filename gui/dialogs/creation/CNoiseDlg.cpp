#include "gui/dialogs/creation/CNoiseDlg.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "forms/NoiseForm.h"

namespace zel {

using namespace noise_ids;

namespace {
// The measure list is wider than a time unit list, so the mark moves right of it, still
// clear of the preview's voltage labels.
constexpr int kMeasureWidth = 40;
constexpr int kNoiseMarkX = 145;
constexpr int kAmplitudeRow = 62;
constexpr int kConvertedRow = 76;
}  // namespace

CNoiseDlg::CNoiseDlg(NoiseForm& form, QWidget* parent)
    : CCreationDlg(form, false, kHeight, parent), noise_(form) {
  AddLabel(QStringLiteral("振幅："), kCaptionX, kAmplitudeRow + 2, kEditX - kCaptionX);
  AddEdit(kAmplitude, kEditX, kAmplitudeRow);
  AddList(kMeasure, kUnitX, kAmplitudeRow, {"mV rms", "mV p-p"}, kMeasureWidth);
  AddMark(kAmplitudeMark, kNoiseMarkX, kAmplitudeRow);
  for (int id : {kConverted, kConvertedMeasure}) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::number(id));
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    const bool amount = id == kConverted;
    edit->setGeometry(
        du_.Rect(amount ? kEditX : kUnitX, kConvertedRow, amount ? kEditWidth : kMeasureWidth, 12));
    if (amount) edit->setAlignment(Qt::AlignRight);
  }
  PlaceCreate(98);
}

void CNoiseDlg::Refresh() {
  CCreationDlg::Refresh();
  // The form knows nothing of a list that is not a time unit; its selection is set here.
  auto* measure = findChild<QComboBox*>(QString::number(kMeasure));
  const QSignalBlocker block(measure);
  measure->setCurrentIndex(noise_.Measure());
  findChild<QLineEdit*>(QString::number(kConverted))
      ->setText(QString::fromStdString(noise_.ConvertedText()));
  findChild<QLineEdit*>(QString::number(kConvertedMeasure))
      ->setText(QString::fromStdString(noise_.ConvertedMeasureText()));
}

}  // namespace zel
