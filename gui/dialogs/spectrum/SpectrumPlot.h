#pragma once

#include <QRect>
#include <QString>
#include <QWidget>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "wave/Spectrum.h"

class QPainter;

namespace zel {

// "12.5 kHz": a frequency with its unit, six significant digits.
QString FrequencyText(double hertz);
// "-3.01 dB".
QString LevelText(double db);

// Where frequencies and levels land in a plot rectangle. The level axis spans 160 dB from
// the 20 dB step above the highest level; the frequency axis runs from 0 Hz (linear) or the
// first bin (log) to half the sampling rate.
class SpectrumScale {
 public:
  SpectrumScale(const Spectrum& spectrum, const QRect& plot, bool logAxis);

  bool LogAxis() const { return log_; }
  double LowFrequency() const { return low_; }
  double HighFrequency() const { return high_; }
  double TopDb() const { return top_; }
  double BottomDb() const { return top_ - kRangeDb; }

  double X(double frequency) const;
  double Y(double db) const;
  double FrequencyAt(double x) const;
  // The bin nearest to a column; nothing without bins.
  std::optional<std::size_t> BinAt(double x) const;

  static constexpr double kRangeDb = 160;
  static constexpr double kStepDb = 20;

 private:
  const Spectrum& spectrum_;
  QRect plot_;
  bool log_;
  double low_ = 0;
  double high_ = 1;
  double top_ = 0;
};

// The plot rectangle inside a drawing area: room for the level labels on the left and the
// frequency labels below.
QRect SpectrumPlotRect(const QRect& area);

// Draws the spectrum into the area: white plot with its grid, level and frequency labels,
// the trace (the highest level of the bins in each pixel column, joined), the largest peak
// as a red ring and, when given, the bin under the mouse as a grey line. Without levels the
// plot shows `emptyText` instead.
void DrawSpectrum(QPainter& painter, const QRect& area, const Spectrum& spectrum, bool logAxis,
                  std::optional<std::size_t> hoveredBin, const QString& emptyText);

// The picture of a spectrum as a PNG file of the given size.
bool WriteSpectrumPng(const Spectrum& spectrum, bool logAxis, int width, int height,
                      const std::string& path, std::string& error);

// The spectrum window's plot: draws the spectrum and reports the bin under the mouse.
class SpectrumPlotWidget : public QWidget {
 public:
  explicit SpectrumPlotWidget(QWidget* parent = nullptr);

  void SetSpectrum(const Spectrum* spectrum, bool logAxis, const QString& emptyText);
  std::optional<std::size_t> HoveredBin() const { return hovered_; }
  // Called with the bin under the mouse, or nothing when the mouse left the plot.
  std::function<void(std::optional<std::size_t>)> onHover;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void Hover(std::optional<std::size_t> bin);

  const Spectrum* spectrum_ = nullptr;
  bool log_ = false;
  QString emptyText_;
  std::optional<std::size_t> hovered_;
};

}  // namespace zel
