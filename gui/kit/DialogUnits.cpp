#include "gui/kit/DialogUnits.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace zel {

DialogUnits::DialogUnits(const QFont& font) {
  const QFontMetrics metrics(font);
  const int alphabetWidth = metrics.horizontalAdvance(
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  // Half the average letter width, rounded: a 338-pixel alphabet gives 338 / 26 = 13, then (13 +
  // 1) / 2 = 7.
  baseX_ = (alphabetWidth / 26 + 1) / 2;
  baseY_ = metrics.height();
}

QFont DialogUnits::DialogFont() {
  QFont font;
  font.setFamilies({QStringLiteral("MS PGothic"), QStringLiteral("IPAPGothic")});
  double dpi = 96.0;
  if (const QScreen* screen = QGuiApplication::primaryScreen()) dpi = screen->logicalDotsPerInch();
  // Never below 12 px; at 144 dpi the font is 18 px.
  font.setPixelSize(std::max(12, static_cast<int>(std::lround(12.0 * dpi / 96.0))));
  return font;
}

int DialogUnits::X(int units) const {
  // Rounds to the nearest pixel: with baseX_ = 7, 40 units give (280 + 2) / 4 = 70.
  return (units * baseX_ + 2) / 4;
}

int DialogUnits::Y(int units) const {
  // With baseY_ = 15, 15 units give (225 + 4) / 8 = 28 pixels.
  return (units * baseY_ + 4) / 8;
}

QRect DialogUnits::Rect(int x, int y, int width, int height) const {
  return QRect(X(x), Y(y), X(width), Y(height));
}

}  // namespace zel
