/*
 * Places kMaxFiles actions in the file menu once, then shows or hides them and refills their texts
 * from the profile each time the menu is about to show. Each item carries its path as data and
 * emits that path when chosen.
 */
#include "gui/frame/RecentFilesMenu.h"

#include <QAction>
#include <QFile>
#include <QMenu>

#include "app/AppInfo.h"
#include "app/RecentFiles.h"

namespace zel {

RecentFilesMenu::RecentFilesMenu(QMenu* menu, QAction* before) : QObject(menu) {
  separator_ = new QAction(this);
  separator_->setSeparator(true);
  menu->insertAction(before, separator_);
  for (std::size_t i = 0; i < RecentFiles::kMaxFiles; ++i) {
    auto* item = new QAction(this);
    menu->insertAction(before, item);
    connect(item, &QAction::triggered, this,
            [this, item] { emit fileChosen(item->data().toString()); });
    items_.push_back(item);
  }
  connect(menu, &QMenu::aboutToShow, this, &RecentFilesMenu::Refresh);
  Refresh();
}

void RecentFilesMenu::Refresh() {
  const std::vector<std::string> files = RecentFiles(Profile()).Files();
  separator_->setVisible(!files.empty());
  for (std::size_t i = 0; i < items_.size(); ++i) {
    QAction* item = items_[i];
    item->setVisible(i < files.size());
    if (i >= files.size()) continue;
    // The profile holds the path as the file system names it.
    const QString path = QFile::decodeName(QByteArray::fromStdString(files[i]));
    QString shown = path;
    // Doubling & keeps a path such as a&b from making a mnemonic, while the leading &1, &2 makes
    // the number the key.
    shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
    item->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(shown));
    item->setData(path);
  }
}

}  // namespace zel
