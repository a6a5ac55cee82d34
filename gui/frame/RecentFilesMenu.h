#pragma once

#include <QObject>
#include <QString>
#include <vector>

class QAction;
class QMenu;

namespace zel {

// The numbered recent-file items of the file menu, read from the profile each time the
// menu opens (another copy of the program may have added files); hidden while the list is
// empty. Choosing one asks for the file through fileChosen.
class RecentFilesMenu : public QObject {
  Q_OBJECT

 public:
  // The items go in front of `before` (the exit item), after a separator of their own.
  RecentFilesMenu(QMenu* menu, QAction* before);

  void Refresh();
  // The items as shown, for the menu's owner and its tests.
  const std::vector<QAction*>& Items() const { return items_; }

 signals:
  void fileChosen(const QString& path);

 private:
  QAction* separator_;
  std::vector<QAction*> items_;
};

}  // namespace zel
