#include "app/RecentFiles.h"

#include <algorithm>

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

}  // namespace

std::vector<std::string> RecentFiles::Files() const {
  std::vector<std::string> files;
  for (std::size_t i = 0; i < kMaxFiles; ++i) {
    std::string path = profile_.ReadString(kFileSection, FileKey(i));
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
      profile_.WriteString(kFileSection, FileKey(i), files[i]);
    else
      profile_.DeleteKey(kFileSection, FileKey(i));
  }
}

}  // namespace zel
