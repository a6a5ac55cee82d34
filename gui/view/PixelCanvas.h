#pragma once

#include <QImage>
#include <algorithm>

#include "gui/view/CanvasShapes.h"

namespace zel {

// Pixel-exact solid fills on a 32-bit image, both edges of every span included and
// everything clipped to the image. The view draws its bands, grid and trace through this
// rather than through QPainter: the result is exact by construction and the trace's
// thousands of one-pixel lines cost no more than their pixels.
//
// Coordinates are layout pixels; an image with a device pixel ratio of k (a whole number)
// gets a k × k block of device pixels for each. A scale of 1 given explicitly addresses
// the device pixels themselves.
class PixelCanvas : public CanvasShapes<PixelCanvas> {
 public:
  using CanvasShapes::Fill;

  explicit PixelCanvas(QImage& image)
      : image_(image), scale_(std::max(1, static_cast<int>(image.devicePixelRatio() + 0.01))) {}
  PixelCanvas(QImage& image, int scale) : image_(image), scale_(scale) {}

  void Fill(int left, int top, int right, int bottom, QRgb colour) {
    if (scale_ != 1) {
      left *= scale_;
      top *= scale_;
      right = right * scale_ + scale_ - 1;
      bottom = bottom * scale_ + scale_ - 1;
    }
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, image_.width() - 1);
    bottom = std::min(bottom, image_.height() - 1);
    if (left > right || top > bottom) return;
    // bits() and the stride once: scanLine() checks for a shared copy on every call, and
    // bytesPerLine() is a call of its own.
    const qsizetype stride = image_.bytesPerLine();
    uchar* line = image_.bits() + qsizetype{top} * stride;
    if (left == right) {
      for (int y = top; y <= bottom; ++y, line += stride)
        reinterpret_cast<QRgb*>(line)[left] = colour;
      return;
    }
    for (int y = top; y <= bottom; ++y, line += stride) {
      auto* pixels = reinterpret_cast<QRgb*>(line);
      std::fill(pixels + left, pixels + right + 1, colour);
    }
  }
  // Copies a small image with its top-left corner at (x, y).
  void Blit(const QImage& source, int x, int y) {
    if (scale_ != 1) {
      for (int row = 0; row < source.height(); ++row)
        for (int column = 0; column < source.width(); ++column)
          Fill(x + column, y + row, x + column, y + row, source.pixel(column, row));
      return;
    }
    for (int row = 0; row < source.height(); ++row) {
      const int ty = y + row;
      if (ty < 0 || ty >= image_.height()) continue;
      const auto* from = reinterpret_cast<const QRgb*>(source.constScanLine(row));
      auto* to = reinterpret_cast<QRgb*>(image_.scanLine(ty));
      for (int column = 0; column < source.width(); ++column) {
        const int tx = x + column;
        if (tx >= 0 && tx < image_.width()) to[tx] = from[column];
      }
    }
  }

 private:
  QImage& image_;
  int scale_;
};

}  // namespace zel
