#include "ui/ColumnPlot.h"

#include <algorithm>
#include <cmath>

namespace zel {

void PlotColumns(const double* samples, uint32_t count, int columns, int top, int bottom,
                 ColumnArrays& out) {
  const int w = std::clamp(columns, 0, kMaxPlotColumns);
  out.count = w;
  if (w == 0) return;
  // Start values no sample can reach, so an untouched column is recognised.
  const int32_t untouchedMin = bottom + 1000;
  const int32_t untouchedMax = top - 1000;
  std::fill_n(out.minY.begin(), w, untouchedMin);
  std::fill_n(out.maxY.begin(), w, untouchedMax);
  std::fill_n(out.clip.begin(), w, uint8_t{kInScale});

  const double d = bottom - top;
  const double rowOfZero = top + d * 0.6470588235294118 + 0.5;
  const double columnsPerSample = count > 0 ? static_cast<double>(w) / count : 0.0;
  for (uint32_t i = 0; i < count; ++i) {
    const int column = std::min(static_cast<int>(i * columnsPerSample + 0.5), w - 1);
    double v = samples[i];
    // Written so that NaN takes the first branch: it has no place on the scale.
    if (!(v >= -6.0)) {
      v = -6.0;
      out.clip[column] = kBelowScale;
    } else if (v > 11.0) {
      v = 11.0;
      out.clip[column] = kAboveScale;
    }
    const int32_t y = static_cast<int32_t>(rowOfZero - v * d / 17);
    out.lastY[column] = y;
    out.minY[column] = std::min(out.minY[column], y);
    out.maxY[column] = std::max(out.maxY[column], y);
  }

  if (count == 0) {
    // Nothing to draw: an empty trace everywhere (minY > maxY draws nothing).
    std::fill_n(out.lastY.begin(), w, untouchedMin);
    return;
  }
  for (int x = 1; x < w; ++x) {
    const int32_t previous = out.lastY[x - 1];
    if (out.minY[x] == untouchedMin) {
      out.lastY[x] = previous;
      out.minY[x] = previous;
      out.maxY[x] = previous;
      out.clip[x] = out.clip[x - 1];
    }
    out.minY[x] = std::min(out.minY[x], previous);
    out.maxY[x] = std::max(out.maxY[x], previous);
  }
}

}  // namespace zel
