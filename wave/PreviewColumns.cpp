#include "wave/PreviewColumns.h"

#include <algorithm>

#include "wave/FormField.h"

namespace zel {

namespace {

constexpr double kBottomVolts = -6.0;
constexpr double kTopVolts = 11.0;
// +11 V lies 11/17 of the height above 0 V.
constexpr double kZeroRowFraction = 0.6470588235294118;

int RowOf(double volts, int top, int height) {
  return static_cast<int>(
      TruncateToInt64(top + height * kZeroRowFraction + 0.5 - volts * height / 17.0));
}

}  // namespace

std::vector<PreviewColumn> ComputePreviewColumns(const double* samples, uint32_t n, int left,
                                                 int top, int right, int bottom) {
  const int width = right - left + 1;
  if (width <= 0 || n == 0) return {};
  const int height = bottom - top;
  std::vector<PreviewColumn> columns(width, PreviewColumn{0, bottom + 1000, top - 1000, 0});

  const double perSample = static_cast<double>(width) / n;
  for (uint32_t i = 0; i < n; ++i) {
    // Truncation of a non-negative value; a column past the last is the last.
    const int64_t at = TruncateToInt64(i * perSample + 0.5);
    PreviewColumn& column = columns[std::min<int64_t>(at, width - 1)];
    double v = samples[i];
    // A NaN sample compares false both ways and is drawn as 0 V rather than at a random row.
    if (v != v) v = 0.0;
    if (v < kBottomVolts) {
      v = kBottomVolts;
      column.marker = 1;
    } else if (v > kTopVolts) {
      v = kTopVolts;
      column.marker = 2;
    }
    const int y = RowOf(v, top, height);
    column.lastY = y;
    column.minY = std::min(column.minY, y);
    column.maxY = std::max(column.maxY, y);
  }

  for (int c = 1; c < width; ++c) {
    PreviewColumn& column = columns[c];
    const PreviewColumn& previous = columns[c - 1];
    if (column.minY == bottom + 1000 && column.maxY == top - 1000) {
      column.lastY = column.minY = column.maxY = previous.lastY;
      column.marker = previous.marker;
    }
    column.minY = std::min(column.minY, previous.lastY);
    column.maxY = std::max(column.maxY, previous.lastY);
  }
  return columns;
}

}  // namespace zel
