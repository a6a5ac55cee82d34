#pragma once

#include <QDialog>

#include "instrument/DriverLibrary.h"

namespace zel {

// The About box: program icon, "ZEL Version 1.0", the program's purpose and an OK button, and
// why nothing can be output when `driver` did not load.
class CAboutDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CAboutDlg(const DriverLibraryStatus& driver, QWidget* parent = nullptr);
};

}  // namespace zel
