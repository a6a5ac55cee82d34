#include "instrument/ProgramDriver.h"

#include "app/UsbIdsSetting.h"

namespace zel {

std::shared_ptr<DriverLibrary> LoadProgramDriver(const IniFile& profile) {
  std::shared_ptr<DriverLibrary> driver = DriverLibrary::Load(DefaultDriverLibraryFile());
  if (driver->Loaded()) {
    if (const auto ids = ReadUsbIds(profile)) driver->SetUsbIds(ids->vendor, ids->product);
  }
  return driver;
}

}  // namespace zel
