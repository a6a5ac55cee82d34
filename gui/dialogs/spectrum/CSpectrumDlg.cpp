/*
 * Shows the spectrum of either the whole waveform or the part the view shows, in a non-modal
 * window of its own. Follow gathers the inputs (waveform presence, sampling time, span, window
 * function) and calls Recompute only when one of them differs from what the last result used or a
 * document change touched the analysed span. The axis choice and hover only redraw and refresh the
 * readouts. Nothing is computed while hidden; showing catches up, and hiding releases the
 * transform's memory but keeps the result.
 */
#include "gui/dialogs/spectrum/CSpectrumDlg.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <span>

#include "gui/dialogs/spectrum/SpectrumPlot.h"
#include "gui/view/CTAMView.h"
#include "model/CTAMDoc.h"
#include "model/TimeQuantity.h"

namespace zel {

namespace {

// `ns` is split by TimeToText into number text and a unit code, which TimeUnitText turns into the
// unit's text, joined with a space.
QString TimeWithUnit(int64_t ns) {
  const TimeText text = TimeToText(ns);
  std::string unit;
  TimeUnitText(text.unit, unit);
  return QString::fromStdString(text.text + " " + unit);
}

}  // namespace

CSpectrumDlg::CSpectrumDlg(const CTAMDoc& doc, const CTAMView& view, QWidget* parent)
    : QDialog(parent), doc_(doc), view_(view) {
  setWindowTitle(QStringLiteral("スペクトル"));
  // A top-level window, so it is not kept above its parent.
  setWindowFlags(Qt::Window);
  setModal(false);
  resize(760, 500);

  auto* choices = new QHBoxLayout;
  // Each choice is a caption, its combo box and a 12-pixel gap.
  const auto add = [&](const QString& caption, QComboBox* list) {
    choices->addWidget(new QLabel(caption, this));
    choices->addWidget(list);
    choices->addSpacing(12);
  };
  part_ =
      AddChoice("part", {QStringLiteral("波形全体"), QStringLiteral("表示範囲")}, kWholeWaveform);
  window_ = AddChoice(
      "window", {QStringLiteral("方形"), QStringLiteral("ハン"), QStringLiteral("フラットトップ")},
      static_cast<int>(SpectrumWindow::kHann));
  axis_ = AddChoice("axis", {QStringLiteral("リニア"), QStringLiteral("対数")}, kLinearAxis);
  add(QStringLiteral("対象："), part_);
  add(QStringLiteral("窓関数："), window_);
  add(QStringLiteral("周波数軸："), axis_);
  choices->addStretch();

  plot_ = new SpectrumPlotWidget(this);
  plot_->setObjectName(QStringLiteral("plot"));
  // Hovering never recomputes; it only updates the cursor readout.
  plot_->onHover = [this](std::optional<std::size_t>) { ShowReadouts(); };
  const auto label = [this](const char* name) {
    auto* l = new QLabel(this);
    l->setObjectName(QString::fromLatin1(name));
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
  };
  info_ = label("info");
  mouse_ = label("mouseReadout");
  peak_ = label("peakReadout");
  auto* readouts = new QHBoxLayout;
  readouts->addWidget(mouse_, 1);
  readouts->addWidget(peak_, 1);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(choices);
  layout->addWidget(plot_, 1);
  layout->addLayout(readouts);
  layout->addWidget(info_);
  documentChanges_ = doc_.Subscribe([this](const DocumentChange& c) { FollowDocument(c); });
}

void CSpectrumDlg::FollowDocument(const DocumentChange& change) {
  // A change inside [start, start + count) marks the result stale, since the span itself may be
  // unchanged; Follow then sees the rest.
  if (change.Touches(span_.start, span_.start + span_.count)) stale_ = true;
  Follow();
}

QComboBox* CSpectrumDlg::AddChoice(const char* name, const QStringList& items, int current) {
  auto* list = new QComboBox(this);
  list->setObjectName(QString::fromLatin1(name));
  list->addItems(items);
  // The index is set before the signal is connected, so building the boxes does not call Follow
  // while other members are still unset.
  list->setCurrentIndex(current);
  connect(list, &QComboBox::currentIndexChanged, this, [this] { Follow(); });
  return list;
}

void CSpectrumDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  Follow();
}

// A closed window keeps its spectrum, to show again, but not the transform's memory.
void CSpectrumDlg::hideEvent(QHideEvent* event) {
  QDialog::hideEvent(event);
  ReleaseSpectrumTransform();
}

void CSpectrumDlg::Follow() {
  // Hidden: nothing is checked or computed; showEvent calls Follow again.
  if (!isVisible()) return;
  const bool hasWaveform = doc_.HasWaveform();
  const uint32_t count = hasWaveform ? doc_.SampleCount() : 0;
  const SampleSpan span = part_->currentIndex() == kShownPart
                              ? ShownPart(view_.SaveViewState(), count)
                              : SampleSpan{0, count};
  // The axis is left out on purpose, as it does not affect the numbers.
  const bool same = !stale_ && hasWaveform == hadWaveform_ &&
                    doc_.SamplingTime() == samplingTime_ && span.start == span_.start &&
                    span.count == span_.count && window_->currentIndex() == windowChoice_;
  if (!same) {
    hadWaveform_ = hasWaveform;
    samplingTime_ = doc_.SamplingTime();
    span_ = span;
    windowChoice_ = window_->currentIndex();
    Recompute();
    stale_ = false;
  }
  // The axis changes only the drawing.
  QString empty;
  // No waveform takes precedence over non-finite samples as the message shown in place of the
  // plot.
  if (!hasWaveform)
    empty = QStringLiteral("波形がありません");
  else if (!spectrum_.finite)
    empty = QStringLiteral("有限でないサンプルがあるため、スペクトルを計算できません");
  plot_->SetSpectrum(&spectrum_, axis_->currentIndex() == kLogAxis, empty);
  ShowReadouts();
}

void CSpectrumDlg::Recompute() {
  // The view covers span_.count samples starting at span_.start; it is used only when a waveform
  // exists.
  const std::span<const double> analysed(doc_.Samples() + span_.start, span_.count);
  spectrum_ = hadWaveform_ ? ComputeSpectrum(analysed, samplingTime_,
                                             static_cast<SpectrumWindow>(windowChoice_))
                           : Spectrum{};
  ++computations_;
  if (!hadWaveform_) {
    info_->clear();
    return;
  }
  const int64_t s = samplingTime_;
  info_->setText(QStringLiteral("解析範囲：%1 ～ %2（%3 点）　分解能：%4")
                     .arg(TimeWithUnit(span_.start * s),
                          TimeWithUnit((int64_t{span_.start} + span_.count) * s))
                     .arg(span_.count)
                     .arg(FrequencyText(spectrum_.binWidth)));
}

void CSpectrumDlg::ShowReadouts() {
  const std::optional<std::size_t> bin = plot_->HoveredBin();
  // The hovered bin is checked against the current spectrum, which may have fewer bins than when
  // the hover began.
  if (bin && *bin < spectrum_.level.size())
    mouse_->setText(
        QStringLiteral("カーソル：%1　%2")
            .arg(FrequencyText(spectrum_.Frequency(*bin)), LevelText(spectrum_.level[*bin])));
  else
    mouse_->setText(QStringLiteral("カーソル："));
  // No peak, as for an empty spectrum, leaves only the caption.
  if (const std::optional<SpectrumPeak> peak = LargestPeak(spectrum_))
    peak_->setText(QStringLiteral("最大ピーク：%1　%2")
                       .arg(FrequencyText(peak->frequency), LevelText(peak->level)));
  else
    peak_->setText(QStringLiteral("最大ピーク："));
}

}  // namespace zel
