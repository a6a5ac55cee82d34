#pragma once

#include <QFont>
#include <QImage>
#include <cstdint>
#include <vector>

#include "gui/view/CanvasShapes.h"
#include "model/TimeQuantity.h"
#include "view/ColumnPlot.h"
#include "view/ViewGeometry.h"
#include "view/ViewLayout.h"

namespace zel {

// The plot area at device resolution, for an image drawn at `scale` device pixels per
// layout pixel: `columnScale` device columns per layout column (fewer than scale where the
// plot would pass kMaxPlotColumns), and the device rows of +11 V (top) and -6 V (bottom).
struct FineTrace {
  int columnScale = 1;
  int columns = 0;
  int top = 0;
  int bottom = 0;
};
FineTrace FineTraceOf(const ViewLayout& layout, int scale);

// What one drawing of the view depends on.
struct ViewScene {
  const ViewLayout* layout = nullptr;
  const ColumnArrays* columns = nullptr;  // entry 0 is the plot area's left column
  // The trace at device resolution, for an image with a device pixel ratio above 1.
  const ColumnArrays* fineColumns = nullptr;
  ViewWindow window;
  int64_t samplingTime = 100;  // ns
  TimeUnit timeUnit = TimeUnit::kNanoSeconds;
  uint8_t outputRange = 0;  // 0: the -5 … +5 V band is white, 1: the 0 … +10 V band
};

// Paints the view's layers into its off-screen image: background bands, graph and plot
// frames, the output-range band, time and voltage scales, the trace, and the cursor and
// time mark with their marker bitmaps. Keeps the fonts, the marker bitmaps and the
// button-face colour (read once, when the renderer is made).
class ViewRenderer {
 public:
  static constexpr QRgb kBackground = 0xff7f7f7f;
  static constexpr QRgb kBlack = 0xff000000;
  static constexpr QRgb kWhite = 0xffffffff;
  static constexpr QRgb kGrid = 0xffc8c8c8;
  static constexpr QRgb kTrace = 0xff0000ff;
  static constexpr QRgb kClipDot = 0xffffff00;
  static constexpr QRgb kCursor = 0xffff0000;
  static constexpr QRgb kTimeMark = 0xff00ff00;
  static constexpr QRgb kMarkerCorner = kMarkerCornerColour;
  static constexpr int kCursorLineTop = 35;
  static constexpr int kTimeMarkLineTop = 47;
  static constexpr int kTimeLabelBottom = 18;

  ViewRenderer();

  QRgb ButtonFace() const { return buttonFace_; }

  // Everything below the cursor and the time mark, over the whole image.
  void DrawBase(QImage& image, const ViewScene& scene) const;
  // Time grid marks and labels, both frames, the voltage grid and the trace over the
  // columns x0 … x1 (limited to the plot area).
  void DrawColumns(QImage& image, const ViewScene& scene, int x0, int x1) const;
  // Puts column x back to the background layers, from just below the cursor marker down
  // to the graph's bottom, before DrawColumns paints its contents again.
  void RestoreColumn(QImage& image, const ViewScene& scene, int x) const;
  void FillCursorMarkerBand(QImage& image, const ViewLayout& layout) const;
  void FillTimeMarkMarkerBand(QImage& image, const ViewLayout& layout) const;
  void DrawCursor(QImage& image, const ViewLayout& layout, int x) const;
  void DrawTimeMark(QImage& image, const ViewLayout& layout, int x) const;

 private:
  // The time grid's columns within x0 … x1.
  static std::vector<int> TimeGridColumns(const ViewScene& scene, int x0, int x1);
  // Labels and ticks of the time grid, and with plotLines its lines across the plot area.
  void DrawTimeGrid(QImage& image, const ViewScene& scene, int x0, int x1, bool plotLines) const;
  // The plot area in one pass per row: its colours, the range band, both grids, the trace
  // and the clip dots, each pixel written once, as the layers drawn one over the other
  // would leave it.
  void ComposePlot(QImage& image, const ViewScene& scene) const;
  void DrawVoltageLabels(QImage& image, const ViewLayout& layout) const;
  void DrawVoltageGrid(QImage& image, const ViewLayout& layout, int x0, int x1) const;
  void DrawTrace(QImage& image, const ViewScene& scene, int x0, int x1) const;
  void DrawFineTrace(QImage& image, const ViewScene& scene, int x0, int x1) const;
  const PixelRect& RangeBand(const ViewScene& scene) const;

  QRgb buttonFace_;
  QFont timeFont_;
  QFont voltageFont_;
  QImage cursorMarker_;
  QImage timeMarkMarker_;
};

}  // namespace zel
