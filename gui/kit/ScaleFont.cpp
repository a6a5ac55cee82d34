/*
 * Builds the 12-pixel scale font, preferring MS Gothic then IPAGothic, with the caller's style
 * strategy.
 */
#include "gui/kit/ScaleFont.h"

#include <QStringList>

namespace zel {

QFont ScaleFont(QFont::StyleStrategy strategy) {
  QFont font;
  font.setFamilies({QStringLiteral("MS Gothic"), QStringLiteral("IPAGothic")});
  font.setPixelSize(12);
  font.setWeight(QFont::Normal);
  font.setStyleStrategy(strategy);
  return font;
}

}  // namespace zel
