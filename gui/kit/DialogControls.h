#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

class QComboBox;

namespace zel {

// The buttons every dialog numbers alike.
namespace dialog_ids {
inline constexpr int kOk = 1;
inline constexpr int kCancel = 2;
}  // namespace dialog_ids

// Gives a control its number as object name, so that tests and the dialog's own code find
// it the way the dialog templates number them.
template <typename W>
W* Numbered(W* widget, int id) {
  widget->setObjectName(QString::number(id));
  return widget;
}

// The first `count` texts of a time unit list: "nS", "uS", "mS", "S" as the time units
// write them, then "M" and "H" for total times.
QStringList TimeUnitTexts(int count);

// A numbered drop-down list of the first `count` time units (TimeUnitTexts).
QComboBox* TimeUnitList(QWidget* parent, int id, int count);

}  // namespace zel
