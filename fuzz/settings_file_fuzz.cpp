// The settings file on arbitrary contents. The input is split at zero bytes into the file's
// bytes, a section, a key and a value, and a second section and key. A value written must
// read back as written, and a write must not change what another key reads; deleting and
// reading must never fail on any file. Names and values the file cannot hold are refused by
// the writer itself; the read-back is only required of written names and values without
// surrounding blanks or control characters.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/IniFile.h"

namespace {

std::filesystem::path g_folder;

void Require(bool condition) {
  if (!condition) std::abort();
}

bool Plain(std::string_view s) {
  if (!s.empty() && (s.front() == ' ' || s.back() == ' ')) return false;
  for (unsigned char c : s) {
    if (c < 0x20 || c == 0x7F) return false;
  }
  return true;
}

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // A memory-backed folder where there is one, so the writer's flushes cost nothing.
  const char* tmp = std::getenv("TMPDIR");
  const char* folder = std::filesystem::is_directory("/dev/shm") ? "/dev/shm"
                       : tmp != nullptr && *tmp != '\0'          ? tmp
                                                                 : "/tmp";
  std::string pattern = std::string(folder) + "/zel-fuzz-XXXXXX";
  Require(::mkdtemp(pattern.data()) != nullptr);
  g_folder = pattern;
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(g_folder, ec);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::vector<std::string> parts(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0 && parts.size() < 6) {
      parts.emplace_back();
    } else {
      parts.back() += static_cast<char>(data[i]);
    }
  }
  parts.resize(6);
  const std::string& section = parts[1];
  const std::string& key = parts[2];
  const std::string& value = parts[3];
  const std::string& otherSection = parts[4];
  const std::string& otherKey = parts[5];

  const std::string path = (g_folder / "ZEL.INI").string();
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    Require(std::fwrite(parts[0].data(), 1, parts[0].size(), f) == parts[0].size());
    std::fclose(f);
  }
  zel::IniFile ini(path);
  const std::string otherBefore = ini.ReadString(otherSection, otherKey, "\x01");
  if (ini.WriteString(section, key, value) && Plain(section) && Plain(key) && Plain(value)) {
    Require(ini.ReadString(section, key, "\x01") == value);
    if (!SameName(section, otherSection) || !SameName(key, otherKey)) {
      Require(ini.ReadString(otherSection, otherKey, "\x01") == otherBefore);
    }
  }
  ini.DeleteKey(otherSection, otherKey);
  ini.DeleteSection(section);
  ini.ReadString(section, key);
  return 0;
}
