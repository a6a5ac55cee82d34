/*
 * Binds the program to an instrument through COutputSelectDlg when more than one instance is
 * allowed and a driver is loaded.
 */
#include "gui/dialogs/output/InstrumentBinding.h"

#include "app/AppInfo.h"
#include "gui/dialogs/output/COutputSelectDlg.h"
#include "instrument/RememberedInstruments.h"

namespace zel {

bool SelectInstrument(int maxNumber, const DriverLibrary* driver, QWidget* parent,
                      InstrumentBinding& binding) {
  // Reset first, so every early return leaves empty fields and the output command disabled.
  binding = InstrumentBinding{};
  if (driver == nullptr || !driver->Loaded()) return true;
  if (maxNumber == 1) {
    binding.outputCommandEnabled = true;
    return true;
  }
  IniFile profile = Profile();
  COutputSelectDlg dialog(ReadRememberedInstruments(profile), *driver, parent);
  const bool chosen = dialog.exec() == QDialog::Accepted && dialog.Selected() >= 0;
  // Written back whatever the choice, so renames and newly attached instruments are kept even
  // after "指定なし" or Escape.
  WriteRememberedInstruments(profile, dialog.Entries());
  if (!chosen) {
    binding.tag = QStringLiteral("[QDM-359指定なし] ");
    return false;
  }
  const InstrumentEntry& entry = dialog.Entries()[dialog.Selected()];
  binding.serial = QString::fromStdString(entry.serial);
  binding.name = QString::fromStdString(entry.name);
  binding.tag = QString::fromStdString(InstrumentTag(entry));
  binding.outputCommandEnabled = true;
  return true;
}

}  // namespace zel
