#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zel {

// The small drawing beside a creation dialog's fields that shows what its parameters mean,
// as data: points are figure units, 0 … 1000 across and down the figure area; a window maps
// them onto its pixels (FigureToPixel) and paints. The example curve is the dialog's own
// generator over 8500 samples of 1 µs, drawn into curveRect like the preview.
struct ParameterFigure {
  static constexpr int kMaxLines = 50;
  static constexpr int kMaxLabels = 20;
  static constexpr int64_t kExampleTime = 8'500'000;  // ns: total time and period
  static constexpr uint32_t kExampleSampling = 1000;  // ns

  // End styles: plain, or arrowheads at the first, second or both ends of a vertical line
  // (1, 2, 5) or of a horizontal line (3, 4, 6).
  enum EndStyle {
    kPlain = 0,
    kArrowFirstV = 1,
    kArrowSecondV = 2,
    kArrowFirstH = 3,
    kArrowSecondH = 4,
    kArrowsV = 5,
    kArrowsH = 6
  };
  enum Colour { kBlack, kGrey };  // grey is (160, 160, 160)
  // Text alignments: left-bottom 8, right-bottom 10, centre-bottom 14; the text is placed
  // with its bottom half a font height below the point.
  enum Alignment { kLeftBottom = 8, kRightBottom = 10, kCentreBottom = 14 };

  struct Line {
    int x1, y1, x2, y2;
    int endStyle;
    Colour colour;
  };
  struct Label {
    int x, y;
    std::string text;
    int alignment;
  };
  struct Rect {
    int left, top, right, bottom;
  };

  std::vector<Line> lines;    // the black box (150, 50)-(1000, 950) comes first
  std::vector<Label> labels;  // black on the dialog's face colour
  Rect curveRect{0, 0, 0, 0};
  std::vector<double> curve;  // 8500 samples

  ParameterFigure();
  // Entries beyond the limits are dropped.
  void AddLine(int x1, int y1, int x2, int y2, int endStyle = kPlain, Colour colour = kGrey);
  void AddLabel(int x, int y, const std::string& text, int alignment);
};

// A figure unit on the pixel span from … to, rounded and kept inside the span.
int FigureToPixel(int from, int to, int unit);

}  // namespace zel
