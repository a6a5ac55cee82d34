#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace zel {

// An INI file used the way the Windows profile functions use one: every call reads the
// file afresh and every change rewrites it, so copies of the program sharing the file see
// each other's changes. Section and key names compare without regard to letter case;
// every other line is kept as it was and in order. The file is CP932 on disk; names and
// values are UTF-8 here. A missing or unreadable file reads as empty; failed writes only
// return false.
//
// Copies of the program may change the file at the same moment, so every change is a
// read-modify-write under an advisory lock on "<file>.lock" beside it, shared by all copies,
// and the file is replaced whole through a temporary file: a reader sees the old file or the
// new one, never a half-written one, and no copy's change is lost.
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

  // Runs a series of reads and changes as one: the file is locked and read once, the calls
  // inside `edit` work on that copy (and report only what they did to it), and the file is
  // replaced once at the end when anything changed. False when changes were made but could
  // not be written (the file cannot be locked, read or replaced).
  bool Update(const std::function<void()>& edit);

  // Writes these bytes as the file unless it exists already (checked under the lock). False
  // when it could not be written.
  bool CreateIfMissing(std::string_view bytes);

  struct Contents;

 private:
  enum class Change { kNone, kMade, kRefused };
  bool Apply(const std::function<Change(Contents&)>& change);

  std::string path_;
  Contents* held_ = nullptr;  // the copy an Update works on
};

}  // namespace zel
