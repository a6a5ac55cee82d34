#pragma once

#include <memory>
#include <string>

#include "base/IniFile.h"
#include "instrument/DriverLibrary.h"

namespace zel {

// Which driver library talks to the instrument's USB bridge: "Driver" in section "QDM-359"
// of ZEL.INI. auto (the default, also for an absent or unknown value) binds the bridge
// maker's libftd2xx.so when it loads and ZEL's own libzelftdi.so over libftdi1 otherwise;
// ftd2xx and libftdi bind only that one. ZEL_FTD2XX_LIBRARY, when set, names the file to bind
// whatever the setting says.
enum class DriverChoice { kAuto, kFtd2xx, kLibftdi };

inline constexpr const char* kOwnDriverLibraryName = "libzelftdi.so";

DriverChoice ReadDriverChoice(const IniFile& profile);

// libzelftdi.so in the program's own library folder: P/lib/zel/ for a program installed as
// P/bin/NAME, lib/zel/ beside it in the build tree.
std::string OwnDriverLibraryFile(const std::string& executablePath);

// Binds the driver the choice names (see above). A failed binding's status names the file
// last tried.
std::shared_ptr<DriverLibrary> LoadChosenDriver(DriverChoice choice,
                                                const std::string& executablePath);

// The bound driver for the About box, zeltool and the status texts: "libftd2xx.so",
// "libzelftdi.so (libftdi1)" or the file ZEL_FTD2XX_LIBRARY named.
std::string DriverName(const DriverLibraryStatus& driver);

}  // namespace zel
