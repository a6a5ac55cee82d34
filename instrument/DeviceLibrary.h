#pragma once

#include <cstdint>
#include <string>

#include "instrument/DriverApi.h"

namespace zel {

// The process-wide binding of the driver library. By default `libftd2xx.so` is loaded by name
// (found through the system's library paths or LD_LIBRARY_PATH); the environment variable
// ZEL_FTD2XX_LIBRARY may name another library file to load instead, such as the simulated
// instrument. All thirteen entry points must be present for the binding to count as loaded.
inline constexpr const char* kDeviceLibraryName = "libftd2xx.so";
inline constexpr const char* kDeviceLibraryVariable = "ZEL_FTD2XX_LIBRARY";

// What the last LoadDeviceLibrary found, kept after FreeDeviceLibrary so the program can say
// why nothing can be output.
struct DeviceLibraryStatus {
  enum class State { kNotTried, kLoaded, kNotFound, kIncomplete };
  State state = State::kNotTried;
  std::string file;          // the library file asked for (kDeviceLibraryName or the variable)
  std::string missingEntry;  // kIncomplete: the first entry point it lacks
};

// Binds the library; true at once when it is already bound.
bool LoadDeviceLibrary();
const DeviceLibraryStatus& LastDeviceLibraryLoad();

// Tells the bound driver to list and open devices with these USB ids as well (FT_SetVIDPID).
// False when nothing is bound, the driver has no such call, or the call fails.
bool SetDriverUsbIds(uint16_t vendorId, uint16_t productId);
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
