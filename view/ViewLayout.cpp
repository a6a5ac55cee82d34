#include "view/ViewLayout.h"

#include <algorithm>
#include <cmath>

namespace zel {

namespace {

// x + 0.5 truncated toward zero; the scale factors are positive, so this rounds.
int Nearest(double x) {
  return static_cast<int>(x + 0.5);
}

}  // namespace

int VoltageToRow(double volts, int top, int bottom) {
  const double d = bottom - top;
  const double row = top + d * 0.6470588235294118 + 0.5 - volts * d / 17;
  // Rows far outside the plot only ever get clamped by the callers; keep the cast defined.
  if (std::isnan(row)) return bottom;
  return static_cast<int>(std::clamp(row, -1.0e9, 1.0e9));
}

int ViewLayout::VoltageRow(double volts) const {
  return VoltageToRow(volts, plotArea.top, plotArea.bottom);
}

ViewLayout ComputeViewLayout(int width, int height) {
  const int w = std::max(width, kMinLayoutWidth);
  const int hc = std::max(height, kMinLayoutHeight);
  const double a = w / 1022.0;
  const double b = (hc - 47) / 553.0;
  const int m20 = Nearest(20 * a);
  const int labelWidth = std::max(Nearest(40 * a), 40);
  const int m6 = Nearest(6 * a);
  const int mv = Nearest(6 * b);
  // A very wide window keeps the plot at most kMaxPlotColumns wide by widening the margin
  // on the right.
  int rm = m20;
  if (w - labelWidth - 2 * m20 - 1 > kMaxPlotColumns) rm = w - labelWidth - m20 - kMaxPlotColumns;
  const int pl = m20 + 1 + labelWidth;
  const int pr = w - rm - 1 - m6;
  const int pt = 48 + mv;
  int h = (hc - 21) - 48 - 2 * mv;
  int graphBottom = hc - 20;
  // An even plot height puts the scale's rows on whole pixels.
  if (h % 2 != 0) {
    --h;
    --graphBottom;
  }

  ViewLayout l;
  l.width = w;
  l.height = hc;
  l.timeLabelBand = {0, 0, w, 18};
  l.tickBand = {0, 18, w, 22};
  l.cursorMarkerBand = {0, 24, w, 35};
  l.timeMarkMarkerBand = {0, 36, w, 47};
  l.graphFrame = {m20, 47, w - rm, graphBottom};
  l.graphInner = {m20 + 1, 48, w - rm - 1, graphBottom - 1};
  l.plotFrame = {pl, pt, pr, pt + h};
  l.plotArea = {pl + 1, pt + 1, pr - 1, pt + h - 1};
  l.rangeBand5 = {pl + 1, l.VoltageRow(5), pr - 1, l.VoltageRow(-5)};
  l.rangeBand10 = {pl + 1, l.VoltageRow(10), pr - 1, l.VoltageRow(0)};
  return l;
}

}  // namespace zel
