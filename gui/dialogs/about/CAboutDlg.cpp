/*
 * Builds the About box with fixed positions in dialog units taken from the dialog font. When
 * DriverStateText is not empty, a wrapped label with the driver's state is added and the box is
 * made taller.
 */
#include "gui/dialogs/about/CAboutDlg.h"

#include <QLabel>
#include <QPushButton>

#include "app/AppInfo.h"
#include "gui/frame/ToolbarIcons.h"
#include "gui/kit/DialogControls.h"
#include "gui/kit/DialogUnits.h"
#include "instrument/DriverStateText.h"

namespace zel {

CAboutDlg::CAboutDlg(const DriverLibraryStatus& driverLibrary, QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("ZELのﾊﾞｰｼﾞｮﾝ情報"));
  setFont(DialogUnits::DialogFont());
  const DialogUnits du(font());

  auto* icon = new QLabel(this);
  icon->setPixmap(ProgramIcon().pixmap(32, 32));
  // The position is in dialog units, but the 32-by-32 size is in pixels to match the icon.
  icon->setGeometry(du.X(11), du.Y(14), 32, 32);

  auto* version =
      new QLabel(QStringLiteral("ZEL Version ") + QString::fromUtf8(ProgramVersionText()), this);
  version->setObjectName(QStringLiteral("version"));
  version->setGeometry(du.Rect(40, 10, 170, 10));

  auto* purpose = new QLabel(QStringLiteral("QDM-359 波形データ編集・書き込みプログラム"), this);
  purpose->setObjectName(QStringLiteral("purpose"));
  purpose->setGeometry(du.Rect(40, 25, 170, 10));

  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QString::number(dialog_ids::kOk));
  ok->setGeometry(du.Rect(216, 7, 50, 14));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);

  // Without the driver library the box also says why nothing can be output.
  const QString driverState = QString::fromStdString(DriverStateText(driverLibrary));
  if (driverState.isEmpty()) {
    // Without the driver label the box is 55 units tall. With the label it is 75, which holds the
    // label's 30 units starting at 40, ending at 70.
    setFixedSize(du.X(275), du.Y(55));
    return;
  }
  auto* driver = new QLabel(driverState, this);
  driver->setObjectName(QStringLiteral("driverState"));
  driver->setWordWrap(true);
  driver->setGeometry(du.Rect(40, 40, 226, 30));
  setFixedSize(du.X(275), du.Y(75));
}

}  // namespace zel
