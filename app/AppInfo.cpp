/*
 * Holds the profile path in one function-local string that SetProfilePath replaces; Profile wraps
 * its current value in a new IniFile on each call.
 */
#include "app/AppInfo.h"

namespace zel {

namespace {
std::string& ProfilePathStorage() {
  static std::string path;
  return path;
}
}  // namespace

const char* ProgramVersionText() {
  return "1.0";
}

int FileLayoutKind() {
  return 0;
}

const std::string& ProfilePath() {
  return ProfilePathStorage();
}

void SetProfilePath(std::string path) {
  ProfilePathStorage() = std::move(path);
}

IniFile Profile() {
  return IniFile(ProfilePath());
}

}  // namespace zel
