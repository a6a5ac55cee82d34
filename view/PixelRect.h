#pragma once

namespace zel {

// A pixel rectangle with both edges included (left … right, top … bottom), the way the
// view's layout and the dialogs' plots are written down; hit tests use Contains, which
// leaves out right and bottom.
struct PixelRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  int Width() const { return right - left + 1; }
  int Height() const { return bottom - top + 1; }
  bool Contains(int x, int y) const { return left <= x && x < right && top <= y && y < bottom; }
  bool operator==(const PixelRect&) const = default;
};

}  // namespace zel
