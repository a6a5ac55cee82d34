/*
 * Tries the installed prefix first, then the build tree, both relative to the executable's folder.
 */
#include "app/ManualLocation.h"

#include <filesystem>

namespace zel {

std::string ManualIndexPath(const std::string& executablePath) {
  const std::filesystem::path folder = std::filesystem::path(executablePath).parent_path();
  for (const std::filesystem::path& candidate :
       {folder.parent_path() / "share/doc/zel/manual/index.html",
        folder / "doc/manual/index.html"}) {
    std::error_code error;
    // The error_code overload reports an unreachable path as false, not as an exception.
    if (std::filesystem::is_regular_file(candidate, error)) return candidate.string();
  }
  return {};
}

}  // namespace zel
