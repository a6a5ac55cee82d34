#pragma once

#include <memory>

#include "base/IniFile.h"
#include "instrument/DriverLibrary.h"

namespace zel {

// The driver library the window and zeltool open their links through: the file
// DefaultDriverLibraryFile() names, told the bridge's own USB ids from `profile` once it has
// loaded (a bridge with its own ids is listed only then). Always an object; Loaded() and
// Status() say whether it bound and why not.
std::shared_ptr<DriverLibrary> LoadProgramDriver(const IniFile& profile);

}  // namespace zel
