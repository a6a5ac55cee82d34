#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace zel::fuzz {

// A broken property ends the run as a crash, which the fuzzer reports with its input.
inline void Require(bool condition) {
  if (!condition) std::abort();
}

// A fresh folder for the files a target writes, in memory where there is such a folder so that
// the writer's flushes cost nothing, removed when the process ends. The path is never
// destroyed, so the removal at exit can still read it.
inline const std::filesystem::path& ScratchFolder() {
  static const std::filesystem::path* const folder = [] {
    const char* tmp = std::getenv("TMPDIR");
    const char* base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm"
                       : tmp != nullptr && *tmp != '\0'          ? tmp
                                                                 : "/tmp";
    std::string pattern = std::string(base) + "/zel-fuzz-XXXXXX";
    Require(::mkdtemp(pattern.data()) != nullptr);
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(*folder, ec);
    });
    return new std::filesystem::path(pattern);
  }();
  return *folder;
}

}  // namespace zel::fuzz
