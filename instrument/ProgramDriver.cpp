/*
 * Binds the driver library the profile chooses and, once it has bound, hands it the bridge's own
 * USB ids from the profile.
 */
#include "instrument/ProgramDriver.h"

#include "app/UsbIdsSetting.h"
#include "instrument/DriverChoice.h"

namespace zel {

std::shared_ptr<DriverLibrary> LoadProgramDriver(const IniFile& profile,
                                                 const std::string& executablePath) {
  std::shared_ptr<DriverLibrary> driver =
      LoadChosenDriver(ReadDriverChoice(profile), executablePath);
  // An unbound library gets no ids, but it is still returned so that callers can read why it
  // failed.
  if (driver->Loaded()) {
    if (const auto ids = ReadUsbIds(profile)) driver->SetUsbIds(ids->vendor, ids->product);
  }
  return driver;
}

}  // namespace zel
