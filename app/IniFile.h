#pragma once

#include <string>
#include <string_view>

namespace zel {

// An INI file used the way the Windows profile functions use one: every call reads the
// file afresh and every change rewrites it, so copies of the program sharing the file see
// each other's changes. Section and key names compare without regard to letter case;
// every other line is kept as it was and in order. The file is CP932 on disk; names and
// values are UTF-8 here. A missing or unreadable file reads as empty; failed writes only
// return false.
class IniFile {
 public:
  explicit IniFile(std::string path) : path_(std::move(path)) {}

  const std::string& Path() const { return path_; }

  // The value of the first matching key of the first matching section, or defaultValue.
  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view defaultValue = {}) const;

  // Replaces the key's value, or appends the key to its section, or appends the section
  // with the key at the end of the file. False when the file cannot be written or a text
  // has no CP932 form.
  bool WriteString(std::string_view section, std::string_view key, std::string_view value);

  // Removes the key's line; true also when there was no such key.
  bool DeleteKey(std::string_view section, std::string_view key);

  // Removes the section header and every line up to the next section; true also when
  // there was no such section.
  bool DeleteSection(std::string_view section);

 private:
  std::string path_;
};

}  // namespace zel
