#pragma once

#include <memory>
#include <string>

#include "base/IniFile.h"
#include "instrument/DriverLibrary.h"

namespace zel {

// The driver library the window and zeltool open their links through: the one `profile`
// chooses (LoadChosenDriver, own library found from `executablePath`), told the bridge's own
// USB ids from `profile` once it has loaded (a bridge with its own ids is listed only then).
// Always an object; Loaded() and Status() say whether it bound and why not.
std::shared_ptr<DriverLibrary> LoadProgramDriver(const IniFile& profile,
                                                 const std::string& executablePath = {});

}  // namespace zel
