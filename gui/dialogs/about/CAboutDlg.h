#pragma once

#include <QDialog>

namespace zel {

// The About box: program icon, "ZEL Version 1.0", the program's purpose and an OK button.
class CAboutDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CAboutDlg(QWidget* parent = nullptr);
};

}  // namespace zel
