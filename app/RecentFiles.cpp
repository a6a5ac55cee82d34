#include "app/RecentFiles.h"

#include <algorithm>

#include "base/ShiftJis.h"

namespace zel {

namespace {

constexpr const char* kFileSection = "Recent File List";
constexpr const char* kFolderSection = "Settings";
constexpr const char* kFolderKey = "LastFolder";

std::string FileKey(std::size_t index) {
  return "File" + std::to_string(index + 1);
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool PlainByte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' ||
         c == '.' || c == '_' || c == '-';
}

// The profile is CP932 text: a path it cannot hold (a character CP932 lacks, or bytes that
// are not UTF-8) is kept as "%" and its bytes, those outside letters, digits and / . _ -
// written as %XX.
std::string Stored(const std::string& path) {
  std::string cp932;
  if (path.front() != '%' && Utf8ToCp932(path, cp932)) return path;
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string stored = "%";
  for (const char c : path) {
    if (PlainByte(c)) {
      stored += c;
    } else {
      const auto b = static_cast<unsigned char>(c);
      stored += {'%', kHex[b >> 4], kHex[b & 15]};
    }
  }
  return stored;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string FromStored(const std::string& value) {
  if (value.size() < 2 || value[0] != '%' || value[1] != '/') return value;
  std::string path;
  for (std::size_t i = 1; i < value.size(); ++i) {
    if (value[i] != '%') {
      path += value[i];
      continue;
    }
    const int high = i + 2 < value.size() ? HexDigit(value[i + 1]) : -1;
    const int low = i + 2 < value.size() ? HexDigit(value[i + 2]) : -1;
    if (high < 0 || low < 0) return value;  // not written by Stored: taken as it stands
    path += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return path;
}

}  // namespace

std::vector<std::string> RecentFiles::Files() const {
  std::vector<std::string> files;
  for (std::size_t i = 0; i < kMaxFiles; ++i) {
    std::string path = FromStored(profile_.ReadString(kFileSection, FileKey(i)));
    // A hand-edited profile may repeat or skip entries: each path counts once.
    if (!path.empty() && std::find(files.begin(), files.end(), path) == files.end())
      files.push_back(std::move(path));
  }
  return files;
}

void RecentFiles::Add(const std::string& path) {
  // A profile line cannot hold a line break; such a path is simply not remembered.
  if (path.empty() || path.find_first_of("\r\n") != std::string::npos) return;
  std::vector<std::string> files = Files();
  files.erase(std::remove(files.begin(), files.end(), path), files.end());
  files.insert(files.begin(), path);
  if (files.size() > kMaxFiles) files.resize(kMaxFiles);
  Write(files);
  // A folder the profile cannot hold leaves the one known before.
  SetLastFolder(FolderOf(path));
}

void RecentFiles::Remove(const std::string& path) {
  std::vector<std::string> files = Files();
  files.erase(std::remove(files.begin(), files.end(), path), files.end());
  Write(files);
}

std::string RecentFiles::LastFolder() const {
  return profile_.ReadString(kFolderSection, kFolderKey);
}

void RecentFiles::SetLastFolder(const std::string& folder) {
  if (!folder.empty()) profile_.WriteString(kFolderSection, kFolderKey, folder);
}

void RecentFiles::Write(const std::vector<std::string>& files) {
  for (std::size_t i = 0; i < kMaxFiles; ++i) {
    if (i < files.size())
      profile_.WriteString(kFileSection, FileKey(i), Stored(files[i]));
    else
      profile_.DeleteKey(kFileSection, FileKey(i));
  }
}

}  // namespace zel
