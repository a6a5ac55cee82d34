/*
 * Picks the driver library file from the profile setting, the environment and the executable's
 * location, and names the bound driver for display.
 */
#include "instrument/DriverChoice.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string_view>

namespace zel {

DriverChoice ReadDriverChoice(const IniFile& profile) {
  std::string value = profile.ReadString("QDM-359", "Driver", "auto");
  // Lowercased first, so FTD2XX or LibFTDI match too.
  std::transform(value.begin(), value.end(), value.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (value == "ftd2xx") return DriverChoice::kFtd2xx;
  if (value == "libftdi") return DriverChoice::kLibftdi;
  return DriverChoice::kAuto;
}

std::string OwnDriverLibraryFile(const std::string& executablePath) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::path(executablePath).parent_path();
  const fs::path installed = folder.parent_path() / "lib" / "zel" / kOwnDriverLibraryName;
  const fs::path built = folder / "lib" / "zel" / kOwnDriverLibraryName;
  std::error_code ignored;
  // The build-tree copy wins when it exists; an error while checking counts as absent and gives
  // the installed path.
  return fs::exists(built, ignored) ? built.string() : installed.string();
}

std::shared_ptr<DriverLibrary> LoadChosenDriver(DriverChoice choice,
                                                const std::string& executablePath) {
  const char* named = std::getenv(kDeviceLibraryVariable);
  if (named != nullptr && *named != '\0') return DriverLibrary::Load(named);
  if (choice != DriverChoice::kLibftdi) {
    std::shared_ptr<DriverLibrary> maker = DriverLibrary::Load(kDeviceLibraryName);
    // Under auto, a maker library that fails to load falls through to the own one; under ftd2xx
    // the failed one is returned, so its status explains why.
    if (maker->Loaded() || choice == DriverChoice::kFtd2xx) return maker;
  }
  return DriverLibrary::Load(OwnDriverLibraryFile(executablePath));
}

std::string DriverName(const DriverLibraryStatus& driver) {
  const std::string& file = driver.file;
  const std::string_view own = kOwnDriverLibraryName;
  // Matched as a suffix, so any path ending in the own library's name is shown under it.
  if (file.size() >= own.size() && file.compare(file.size() - own.size(), own.size(), own) == 0)
    return std::string(own) + " (libftdi1)";
  return file;
}

}  // namespace zel
