#pragma once

#include <QImage>
#include <cstdlib>

namespace zel::testing_support {

// How far a rasterised vector picture is from the view's own pixels: pixels that differ
// by more than antialiasing would, and trace pixels (pure blue) of the view that have no
// blue pixel within one pixel in the picture.
struct DrawingDifference {
  int different = 0;
  int traceMissed = 0;
};

inline DrawingDifference CompareDrawing(const QImage& reference, const QImage& picture) {
  const QImage a = reference.convertToFormat(QImage::Format_RGB32);
  const QImage b = picture.convertToFormat(QImage::Format_RGB32);
  DrawingDifference d;
  const auto blue = [](QRgb c) { return qBlue(c) > 160 && qRed(c) < 140 && qGreen(c) < 140; };
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y);
      const QRgb q = b.pixel(x, y);
      d.different += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                         std::abs(qBlue(p) - qBlue(q)) >
                     96;
      if (p != 0xff0000ff) continue;
      bool found = false;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          found = found || (b.rect().contains(x + dx, y + dy) && blue(b.pixel(x + dx, y + dy)));
      d.traceMissed += !found;
    }
  }
  return d;
}

}  // namespace zel::testing_support
