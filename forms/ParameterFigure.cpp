/*
 * Builds figure data. Every figure starts with the black frame, the Add methods append lines and
 * labels up to their caps, and FigureToPixel maps a figure unit onto pixels.
 */
#include "forms/ParameterFigure.h"

#include <algorithm>

namespace zel {

ParameterFigure::ParameterFigure() {
  const int box[][4] = {
      {150, 50, 1000, 50}, {1000, 50, 1000, 950}, {1000, 950, 150, 950}, {150, 950, 150, 50}};
  for (const auto& side : box) AddLine(side[0], side[1], side[2], side[3], kPlain, kBlack);
}

void ParameterFigure::AddLine(int x1, int y1, int x2, int y2, int endStyle, Colour colour) {
  if (static_cast<int>(lines.size()) < kMaxLines)
    lines.push_back({x1, y1, x2, y2, endStyle, colour});
}

void ParameterFigure::AddLabel(int x, int y, const std::string& text, int alignment) {
  if (static_cast<int>(labels.size()) < kMaxLabels) labels.push_back({x, y, text, alignment});
}

int FigureToPixel(int from, int to, int unit) {
  // Going from 10 to 110, unit 500 gives 10 + 50 = 60. The clamp also covers spans that run
  // backwards (from > to).
  const int pixel = from + static_cast<int>((to - from) / 1000.0 * unit + 0.5);
  return std::clamp(pixel, std::min(from, to), std::max(from, to));
}

}  // namespace zel
