#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace zel {

// One scratch folder for a whole benchmark run, made on first use and removed when the
// program ends. A program that starts children makes it before its first fork: a child that
// made its own would leave it behind when it execs.
inline const std::filesystem::path& BenchFolder() {
  // Never destroyed, so that the removal at exit still finds it.
  static const std::filesystem::path* const folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "zel-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(BenchFolder(), ignored);
    });
    return new std::filesystem::path(pattern);
  }();
  return *folder;
}

}  // namespace zel
