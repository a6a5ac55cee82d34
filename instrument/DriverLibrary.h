#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "instrument/DriverApi.h"

namespace zel {

// By default the program binds `libftd2xx.so` by name (found through the system's library
// paths or LD_LIBRARY_PATH); the environment variable ZEL_FTD2XX_LIBRARY may name another
// library file to bind instead, such as the simulated instrument.
inline constexpr const char* kDeviceLibraryName = "libftd2xx.so";
inline constexpr const char* kDeviceLibraryVariable = "ZEL_FTD2XX_LIBRARY";

// ZEL_FTD2XX_LIBRARY when set and not empty, else kDeviceLibraryName.
std::string DefaultDriverLibraryFile();

// What binding a driver library found, so the program can say why nothing can be output.
struct DriverLibraryStatus {
  enum class State { kNotTried, kLoaded, kNotFound, kIncomplete };
  State state = State::kNotTried;
  std::string file;          // the library file asked for
  std::string missingEntry;  // kIncomplete: the first entry point it lacks
  std::string loadError;     // kNotFound: the loader's reason (dlerror()), e.g. a missing file
};

// One bound driver library: its entry points, made once and only read afterwards, so links
// on any thread may share it. Whoever opens links is handed it and keeps it (every DriverLink
// holds it), so the library stays bound while a link to it is open; the last holder unbinds it.
class DriverLibrary {
 public:
  // Binds the library file `file`, a name found on the library paths or a path. All thirteen
  // entry points must be present for it to count as loaded; otherwise Loaded() is false and
  // Status() says why.
  static std::shared_ptr<DriverLibrary> Load(const std::string& file);
  // Binds a table of entry points living in this process instead of a library file, so that
  // tests can put the simulated driver behind the link. Every entry must be set to count as
  // loaded.
  static std::shared_ptr<DriverLibrary> InProcess(const DriverEntryPoints& entryPoints);

  ~DriverLibrary();
  DriverLibrary(const DriverLibrary&) = delete;
  DriverLibrary& operator=(const DriverLibrary&) = delete;

  bool Loaded() const { return status_.state == DriverLibraryStatus::State::kLoaded; }
  const DriverLibraryStatus& Status() const { return status_; }
  // The bound entry points; only meaningful while Loaded().
  const DriverEntryPoints& Entry() const { return entry_; }

  // Tells the driver to list and open devices with these USB ids as well (FT_SetVIDPID).
  // False when nothing is bound, the driver has no such call, or the call fails.
  bool SetUsbIds(uint16_t vendorId, uint16_t productId) const;

 private:
  DriverLibrary() = default;

  void* handle_ = nullptr;  // from dlopen; null for an in-process table
  DriverEntryPoints entry_;
  DriverLibraryStatus status_;
};

}  // namespace zel
