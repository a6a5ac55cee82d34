#pragma once

#include "view/PixelRect.h"

namespace zel {

// The fixed rectangles of the waveform view, computed once from the client size. The
// plot area spans -6 V on its bottom row to +11 V on its top row.
struct ViewLayout {
  int width = 0;  // the client size the layout was made for (and the off-screen image's size)
  int height = 0;
  PixelRect timeLabelBand;
  PixelRect tickBand;
  PixelRect cursorMarkerBand;
  PixelRect timeMarkMarkerBand;
  PixelRect graphFrame;
  PixelRect graphInner;
  PixelRect plotFrame;
  PixelRect plotArea;
  PixelRect rangeBand5;   // -5 V … +5 V
  PixelRect rangeBand10;  // 0 V … +10 V

  int Left() const { return plotArea.left; }
  int Right() const { return plotArea.right; }
  int Columns() const { return plotArea.right - plotArea.left + 1; }
  // The row of a voltage; values outside -6 … +11 V land outside the plot area.
  int VoltageRow(double volts) const;
};

inline constexpr int kMaxPlotColumns = 4000;
// Below this the layout is made for this size instead; the scroll bars reach the rest.
inline constexpr int kMinLayoutWidth = 320;
inline constexpr int kMinLayoutHeight = 200;

// The view's layout for a client area of width × height pixels.
ViewLayout ComputeViewLayout(int width, int height);

// The row of a voltage on a plot whose -6 V row is bottom and +11 V row is top.
int VoltageToRow(double volts, int top, int bottom);

}  // namespace zel
