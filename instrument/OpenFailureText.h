#pragma once

#include <string>

#include "instrument/DriverLibrary.h"

namespace zel {

// Why the driver's last open failed, in words that say what to do: no permission on the USB
// device node (the udev rule), the device held by another program, no such device. Empty when
// the driver does not say (the maker's driver) or gave no reason.
std::string OpenFailureText(const DriverLibrary& driver);

}  // namespace zel
