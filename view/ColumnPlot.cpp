#include "view/ColumnPlot.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zel {

namespace {

// The scale's ends; a NaN sample counts as below it.
constexpr double kBottomVolts = -6.0;
constexpr double kTopVolts = 11.0;

// The column sample i falls into before the last column takes every overflow.
int RawColumn(uint32_t i, double columnsPerSample) {
  return static_cast<int>(i * columnsPerSample + 0.5);
}

// The first sample whose column is `column` or later, near the estimate `guess`.
uint32_t FirstSampleOf(int column, double columnsPerSample, uint32_t count) {
  const double guess = std::ceil((column - 0.5) / columnsPerSample);
  uint32_t i = guess <= 0 ? 0 : guess >= count ? count : static_cast<uint32_t>(guess);
  while (i > 0 && RawColumn(i - 1, columnsPerSample) >= column) --i;
  while (i < count && RawColumn(i, columnsPerSample) < column) ++i;
  return i;
}

// The clip mark of a column's last sample beyond the scale.
ColumnClip LastClip(const double* samples, uint32_t begin, uint32_t end) {
  for (uint32_t i = end; i-- > begin;) {
    const double v = samples[i];
    if (!(v >= kBottomVolts)) return kBelowScale;
    if (v > kTopVolts) return kAboveScale;
  }
  return kInScale;
}

}  // namespace

void PlotColumns(const double* samples, uint32_t count, int columns, int top, int bottom,
                 ColumnArrays& out) {
  const int w = std::clamp(columns, 0, kMaxPlotColumns);
  out.count = w;
  if (w == 0) return;
  // Start values no sample can reach, so an untouched column is recognised.
  const int32_t untouchedMin = bottom + 1000;
  const int32_t untouchedMax = top - 1000;
  if (count == 0) {
    // Nothing to draw: an empty trace everywhere (minY > maxY draws nothing).
    std::fill_n(out.lastY.begin(), w, untouchedMin);
    std::fill_n(out.minY.begin(), w, untouchedMin);
    std::fill_n(out.maxY.begin(), w, untouchedMax);
    std::fill_n(out.clip.begin(), w, uint8_t{kInScale});
    return;
  }

  const double d = bottom - top;
  const double rowOfZero = top + d * 0.6470588235294118 + 0.5;
  // A sample's row after it was put on the scale; the row falls as the value rises, so a
  // column's smallest and largest values give its topmost and bottommost rows.
  const auto row = [&](double v) { return static_cast<int32_t>(rowOfZero - v * d / 17); };
  const auto onScale = [](double v) {
    return !(v >= kBottomVolts) ? kBottomVolts : v > kTopVolts ? kTopVolts : v;
  };
  const double columnsPerSample = static_cast<double>(w) / count;
  uint32_t begin = 0;
  for (int x = 0; x < w; ++x) {
    // Every sample whose column is x; the last column also takes those rounded past it.
    const uint32_t end = x + 1 < w ? FirstSampleOf(x + 1, columnsPerSample, count) : count;
    if (begin == end) {
      out.minY[x] = untouchedMin;
      out.maxY[x] = untouchedMax;
      out.clip[x] = kInScale;
      continue;
    }
    // lo: the smallest value, a NaN standing below the scale; hi: the largest, NaN ignored.
    // Both skip NaNs, which are only noted: a NaN or a value below the scale makes lo the
    // value under it, as it would have been taken for each such sample. Four of each side by
    // side, so that no sample waits for the one before; neither ever holds a NaN, so the
    // order in which they meet does not matter.
    constexpr double kInf = std::numeric_limits<double>::infinity();
    double lo0 = kInf, lo1 = kInf, lo2 = kInf, lo3 = kInf;
    double hi0 = -kInf, hi1 = -kInf, hi2 = -kInf, hi3 = -kInf;
    bool nan0 = false, nan1 = false, nan2 = false, nan3 = false;
    const auto take = [](double v, double& lo, double& hi, bool& nan) {
      lo = v < lo ? v : lo;
      hi = v > hi ? v : hi;
      nan |= v != v;
    };
    const double* v = samples + begin;
    const double* const last = samples + end;
    for (; last - v >= 4; v += 4) {
      take(v[0], lo0, hi0, nan0);
      take(v[1], lo1, hi1, nan1);
      take(v[2], lo2, hi2, nan2);
      take(v[3], lo3, hi3, nan3);
    }
    for (; v < last; ++v) take(*v, lo0, hi0, nan0);
    const auto lower = [](double a, double b) { return a < b ? a : b; };
    const auto higher = [](double a, double b) { return a > b ? a : b; };
    const double least = lower(lower(lo0, lo1), lower(lo2, lo3));
    const bool nan = nan0 || nan1 || nan2 || nan3;
    const double lo = nan || least < kBottomVolts ? kBottomVolts - 1.0 : least;
    const double hi = higher(higher(hi0, hi1), higher(hi2, hi3));
    const bool below = lo < kBottomVolts;
    const bool above = hi > kTopVolts;
    out.clip[x] = below && above ? LastClip(samples, begin, end)
                  : below        ? kBelowScale
                  : above        ? kAboveScale
                                 : kInScale;
    out.minY[x] = row(onScale(hi));
    out.maxY[x] = row(onScale(lo));
    out.lastY[x] = row(onScale(samples[end - 1]));
    begin = end;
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

std::vector<PreviewColumn> ComputePreviewColumns(const double* samples, uint32_t n, int left,
                                                 int top, int right, int bottom) {
  const int width = right - left + 1;
  if (width <= 0 || n == 0) return {};
  ColumnArrays arrays;
  PlotColumns(samples, n, width, top, bottom, arrays);
  std::vector<PreviewColumn> columns(arrays.count);
  for (int c = 0; c < arrays.count; ++c)
    columns[c] = {arrays.lastY[c], arrays.minY[c], arrays.maxY[c], arrays.clip[c]};
  return columns;
}

}  // namespace zel
