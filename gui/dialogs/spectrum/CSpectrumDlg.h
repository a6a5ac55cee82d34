#pragma once

#include <QDialog>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "model/ChangeNotifier.h"
#include "wave/Spectrum.h"

class QComboBox;
class QLabel;

namespace zel {

class CTAMDoc;
class CTAMView;
class SpectrumPlotWidget;

// The spectrum window "スペクトル": a non-modal window beside the main window with the
// magnitude spectrum (dB re 1 V rms) of the whole waveform or of the part the view shows,
// taken with a chosen window function, on a linear or log frequency axis, with readouts of
// the bin under the mouse and of the largest peak. It hears of the document's changes by
// itself, and the main window calls Follow after every user action for the view's shown part;
// the spectrum is computed again only when the samples analysed, their span or a choice
// changed.
class CSpectrumDlg : public QDialog {
  Q_OBJECT

 public:
  // Choices of the three lists, in their order.
  enum Part { kWholeWaveform = 0, kShownPart = 1 };
  enum Axis { kLinearAxis = 0, kLogAxis = 1 };

  CSpectrumDlg(const CTAMDoc& doc, const CTAMView& view, QWidget* parent = nullptr);

  // Recomputes when the analysed samples changed since, their span or the window function.
  // Does nothing while the window is hidden.
  void Follow();

  const Spectrum& CurrentSpectrum() const { return spectrum_; }
  SampleSpan AnalysedSpan() const { return span_; }
  SpectrumPlotWidget* Plot() const { return plot_; }
  // How many times a spectrum was computed (a repeated Follow on unchanged samples adds none).
  int Computations() const { return computations_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  QComboBox* AddChoice(const char* name, const QStringList& items, int current);
  void FollowDocument(const DocumentChange& change);
  void Recompute();
  void ShowReadouts();

  const CTAMDoc& doc_;
  const CTAMView& view_;
  QComboBox* part_;
  QComboBox* window_;
  QComboBox* axis_;
  SpectrumPlotWidget* plot_;
  QLabel* info_;
  QLabel* mouse_;
  QLabel* peak_;

  // What the shown spectrum was computed from; stale once the document changed those samples.
  bool stale_ = true;
  bool hadWaveform_ = false;
  uint32_t samplingTime_ = 0;
  SampleSpan span_;
  int windowChoice_ = -1;
  Spectrum spectrum_;
  int computations_ = 0;
  ChangeNotifier::Subscription documentChanges_;
};

}  // namespace zel
