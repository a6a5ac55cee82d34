#pragma once

#include <QFont>
#include <QRect>

namespace zel {

// Converts dialog-template units into pixels the way the window system the layouts were
// drawn for does: horizontally a quarter, vertically an eighth of the dialog font's base
// units (the rounded average width of "A…Za…z" and the font height). Every dialog and the
// information bar lay their controls out through one of these.
class DialogUnits {
 public:
  explicit DialogUnits(const QFont& font = DialogFont());

  // The dialog font: the proportional Gothic "ＭＳ Ｐゴシック" 9 pt stands in as IPAPGothic,
  // 12 px at 96 dpi, scaled with the screen's logical dpi.
  static QFont DialogFont();

  int X(int units) const;
  int Y(int units) const;
  QRect Rect(int x, int y, int width, int height) const;

 private:
  int baseX_;
  int baseY_;
};

}  // namespace zel
