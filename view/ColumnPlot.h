#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "view/ViewLayout.h"

namespace zel {

// Marks of a plotted column whose samples left the -6 … +11 V scale.
enum ColumnClip : uint8_t { kInScale = 0, kBelowScale = 1, kAboveScale = 2 };

// One entry per pixel column of a plot: the trace drawn in a column is a vertical line
// from minY to maxY, and a clip mark puts a dot on the bottom (below) or top (above) row.
// Filled once per window change so any range of columns can be drawn again without
// touching the samples.
struct ColumnArrays {
  int count = 0;
  std::array<int32_t, kMaxPlotColumns> lastY{};  // row of the last sample in the column
  std::array<int32_t, kMaxPlotColumns> minY{};   // topmost row of the trace
  std::array<int32_t, kMaxPlotColumns> maxY{};   // bottommost row of the trace
  std::array<uint8_t, kMaxPlotColumns> clip{};
};

// Reduces count samples onto `columns` pixel columns (at most kMaxPlotColumns) of a plot
// with +11 V on row top and -6 V on row bottom. Values beyond the scale are drawn on its
// edge and mark the column; a NaN sample is drawn on the bottom row and marked below.
// A column that no sample reaches repeats the previous column's last row, and every
// column's line reaches the previous column's last row, so the trace is continuous.
void PlotColumns(const double* samples, uint32_t count, int columns, int top, int bottom,
                 ColumnArrays& out);

// One pixel column of a dialog's preview plot, as PlotColumns computes it: the last,
// topmost and bottommost row of the trace and its clip mark (marker: a ColumnClip).
struct PreviewColumn {
  int lastY = 0;
  int minY = 0;
  int maxY = 0;
  int marker = 0;
};

// The preview plots' columns left .. right (both included) of a plot whose top row is
// +11 V and bottom row -6 V, reduced exactly as the view reduces its trace. Returns
// right - left + 1 columns (at most kMaxPlotColumns), none for an empty rectangle or n = 0.
std::vector<PreviewColumn> ComputePreviewColumns(const double* samples, uint32_t n, int left,
                                                 int top, int right, int bottom);

}  // namespace zel
