#include "gui/kit/DialogControls.h"

#include <QComboBox>

namespace zel {

QComboBox* TimeUnitList(QWidget* parent, int id, int count) {
  auto* combo = Numbered(new QComboBox(parent), id);
  for (const char* unit : {"nS", "uS", "mS", "S", "M", "H"}) {
    if (combo->count() == count) break;
    combo->addItem(QString::fromLatin1(unit));
  }
  return combo;
}

}  // namespace zel
