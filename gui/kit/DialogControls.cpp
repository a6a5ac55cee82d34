/*
 * Builds the time-unit texts and the numbered drop-down lists that offer them.
 */
#include "gui/kit/DialogControls.h"

#include <QComboBox>
#include <string>

#include "model/TimeQuantity.h"

namespace zel {

QStringList TimeUnitTexts(int count) {
  QStringList texts;
  // Stops at count or at the last time unit. "M" and "H" follow only when count asks for more, and
  // a count beyond those adds nothing further.
  for (int index = 0; index < kTimeUnitCount && texts.size() < count; ++index) {
    std::string text;
    TimeUnitText(static_cast<TimeUnit>(index), text);
    texts.append(QString::fromStdString(text));
  }
  for (const char* longer : {"M", "H"}) {
    if (texts.size() < count) texts.append(QString::fromLatin1(longer));
  }
  return texts;
}

QComboBox* TimeUnitList(QWidget* parent, int id, int count) {
  auto* combo = Numbered(new QComboBox(parent), id);
  combo->addItems(TimeUnitTexts(count));
  return combo;
}

}  // namespace zel
