#pragma once

#include "instrument/DriverApi.h"

namespace zel {

// The process-wide binding of the driver library. By default `libftd2xx.so` is loaded by name
// (found through the system's library paths or LD_LIBRARY_PATH); the environment variable
// ZEL_FTD2XX_LIBRARY may name another library file to load instead, such as the simulated
// instrument. All thirteen entry points must be present for the binding to count as loaded.
inline constexpr const char* kDeviceLibraryName = "libftd2xx.so";
inline constexpr const char* kDeviceLibraryVariable = "ZEL_FTD2XX_LIBRARY";

// Binds the library; true at once when it is already bound.
bool LoadDeviceLibrary();
// Releases the library (or an in-process binding); always true.
bool FreeDeviceLibrary();
bool DeviceLibraryLoaded();

// Binds a table of entry points living in this process instead of a loaded library, so that
// tests can put the simulated driver behind the link without a library file. Every entry must
// be set; false (and nothing bound) otherwise or when something is already bound.
bool BindDriverEntryPoints(const DriverEntryPoints& entryPoints);

// The bound entry points; only meaningful while DeviceLibraryLoaded() is true.
const DriverEntryPoints& DriverEntry();

}  // namespace zel
