#include "app/AppInfo.h"

namespace zel {

namespace {
std::string& TagStorage() {
  static std::string tag;
  return tag;
}
std::string& ProfilePathStorage() {
  static std::string path;
  return path;
}
}  // namespace

const std::string& ApplicationTag() {
  return TagStorage();
}

void SetApplicationTag(std::string_view tag) {
  // The tag is raw bytes from a file header, so the cut is by bytes, not characters.
  TagStorage() = std::string(tag.substr(0, kApplicationTagBytes));
}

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
