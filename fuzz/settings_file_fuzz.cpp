// The settings file on arbitrary contents. The input is split at zero bytes into the file's
// bytes, a section, a key and a value, and a second section and key. A value written must
// read back as written, and a write must not change what another key reads; deleting and
// reading must never fail on any file. Names and values the file cannot hold are refused by
// the writer itself; the read-back is only required of written names and values without
// surrounding blanks or control characters.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/IniFile.h"
#include "fuzz/FuzzSupport.h"

namespace {

using zel::fuzz::Require;

bool Plain(std::string_view s) {
  if (!s.empty() && (s.front() == ' ' || s.back() == ' ')) return false;
  for (unsigned char c : s) {
    if (c < 0x20 || c == 0x7F) return false;
  }
  return true;
}

// Names as the settings file compares them: ASCII letters without regard to case (the fuzzer
// runs in the "C" locale, where tolower changes nothing else).
bool SameName(std::string_view a, std::string_view b) {
  return std::ranges::equal(
      a, b, [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  zel::fuzz::ScratchFolder();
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

  const std::string path = (zel::fuzz::ScratchFolder() / "ZEL.INI").string();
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
