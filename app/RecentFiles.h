#pragma once

#include <string>
#include <vector>

#include "base/IniFile.h"

namespace zel {

// The waveform files used last, newest first, and the folder the file dialogs start in,
// kept in the profile so they outlive the program and are shared by its copies.
class RecentFiles {
 public:
  static constexpr std::size_t kMaxFiles = 8;

  explicit RecentFiles(IniFile profile) : profile_(std::move(profile)) {}

  std::vector<std::string> Files() const;
  // Puts the path first (once), drops the ones beyond kMaxFiles and remembers its folder.
  void Add(const std::string& path);
  void Remove(const std::string& path);
  // The folder the last file was opened from or saved into; empty when none is known.
  std::string LastFolder() const;
  void SetLastFolder(const std::string& folder);

 private:
  void Write(const std::vector<std::string>& files);

  IniFile profile_;
};

}  // namespace zel
