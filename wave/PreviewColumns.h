#pragma once

#include <cstdint>
#include <vector>

namespace zel {

// One pixel column of a preview plot: the last, smallest and largest screen row of the
// samples that fall into it (rows grow downwards) and whether a sample was beyond the
// scale there (0 none, 1 below -6 V, 2 above +11 V).
struct PreviewColumn {
  int lastY = 0;
  int minY = 0;
  int maxY = 0;
  int marker = 0;
};

// Maps n samples onto the columns left .. right (both included) of a plot whose top row is
// +11 V and bottom row -6 V. Columns that no sample reaches repeat the one before, and
// every column is widened to reach its left neighbour's last row, so the trace is joined.
// Returns right - left + 1 columns (none for an empty rectangle or n = 0).
std::vector<PreviewColumn> ComputePreviewColumns(const double* samples, uint32_t n, int left,
                                                 int top, int right, int bottom);

}  // namespace zel
