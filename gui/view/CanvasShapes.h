#pragma once

#include <QRgb>

#include "view/ViewLayout.h"

namespace zel {

// The rounded square marker of the cursor and the time mark.
inline constexpr int kMarkerSize = 11;
inline constexpr int kMarkerHalf = 5;  // from the marker's left edge to its line
inline constexpr QRgb kMarkerOutline = 0xff000000;
inline constexpr QRgb kMarkerCornerColour = 0xff808080;

// The view's shapes built from one primitive, a solid rectangle in image pixels with both
// edges included (Canvas::Fill(left, top, right, bottom, colour)): the raster canvas fills
// pixels, the vector canvas draws one shape each, and both draw the same shapes.
template <typename Canvas>
class CanvasShapes {
 public:
  void Fill(const PixelRect& r, QRgb colour) {
    Self().Fill(r.left, r.top, r.right, r.bottom, colour);
  }
  void VLine(int x, int top, int bottom, QRgb colour) { Self().Fill(x, top, x, bottom, colour); }
  void HLine(int left, int right, int y, QRgb colour) { Self().Fill(left, y, right, y, colour); }
  void Outline(const PixelRect& r, QRgb colour) {
    HLine(r.left, r.right, r.top, colour);
    HLine(r.left, r.right, r.bottom, colour);
    VLine(r.left, r.top, r.bottom, colour);
    VLine(r.right, r.top, r.bottom, colour);
  }
  // The marker with its top-left corner at (x, y): grey corner pixels, a black outline
  // rounded at the corners and the colour inside.
  void Marker(int x, int y, QRgb colour) {
    const int last = kMarkerSize - 1;
    Self().Fill(x, y, x + last, y + last, colour);
    Outline({x, y, x + last, y + last}, kMarkerOutline);
    for (int dx : {0, last})
      for (int dy : {0, last}) Self().Fill(x + dx, y + dy, x + dx, y + dy, kMarkerCornerColour);
    for (int dx : {1, last - 1})
      for (int dy : {1, last - 1}) Self().Fill(x + dx, y + dy, x + dx, y + dy, kMarkerOutline);
  }

 private:
  Canvas& Self() { return static_cast<Canvas&>(*this); }
};

}  // namespace zel
