/*
 * Chooses the profile path from the executable's folder and the XDG variables, and seeds a new
 * user profile. LocateProfile keeps an existing file beside the executable; otherwise it names one
 * in the user's configuration folder. PrepareUserProfile then makes that folder and copies in the
 * template that SharedProfileTemplate found.
 */
#include "app/ProfileLocation.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "base/IniFile.h"

namespace zel {
namespace {

constexpr const char* kConfigFileName = "ZEL.INI";
constexpr const char* kProgramFolder = "zel";
constexpr const char* kDefaultConfigDirs = "/etc/xdg";

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// The base directory rules ignore relative paths in these variables.
bool Absolute(const std::string& path) {
  return !path.empty() && path.front() == '/';
}

bool IsFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// mkdir -p with mode 0700 for every folder it makes; existing folders are left as they are.
bool MakeFolders(const std::string& folder) {
  // The search starts at index 1 so that the leading slash of an absolute path gives no empty
  // first part; for "/a/b" it tries "/a" and then "/a/b", and EEXIST on either is accepted.
  for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    const std::string part = folder.substr(0, slash);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) break;
  }
  struct stat st {};
  // mkdir reports EEXIST for a plain file too, so the final stat confirms that the last part
  // really is a folder.
  return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

ConfigEnvironment ConfigEnvironment::FromProcess() {
  ConfigEnvironment env{Variable("HOME"), Variable("XDG_CONFIG_HOME"), Variable("XDG_CONFIG_DIRS")};
  // An empty $HOME falls back to the password entry of the real user id; a failed lookup leaves
  // home empty.
  if (env.home.empty()) {
    std::vector<char> buffer(16384);
    struct passwd entry {};
    struct passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir) {
      env.home = found->pw_dir;
    }
  }
  return env;
}

std::string ConfigPathFor(const std::string& executablePath) {
  std::size_t slash = executablePath.rfind('/');
  if (slash == std::string::npos) return kConfigFileName;
  return executablePath.substr(0, slash + 1) + kConfigFileName;
}

ProfileLocation LocateProfile(const std::string& executablePath, const ConfigEnvironment& env) {
  const std::string beside = ConfigPathFor(executablePath);
  if (IsFile(beside)) return {beside, true};
  std::string base = env.configHome;
  if (!Absolute(base)) {
    if (!Absolute(env.home)) return {};
    base = env.home + "/.config";
  }
  return {base + "/" + kProgramFolder + "/" + kConfigFileName, false};
}

std::string SharedProfileTemplate(const ConfigEnvironment& env) {
  const std::string dirs = env.configDirs.empty() ? kDefaultConfigDirs : env.configDirs;
  std::size_t start = 0;
  // The <= lets a trailing colon yield an empty last entry, which Absolute skips; "/etc/xdg::/opt"
  // checks "/etc/xdg", skips "", then checks "/opt".
  while (start <= dirs.size()) {
    std::size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    const std::string dir = dirs.substr(start, end - start);
    if (Absolute(dir)) {
      const std::string candidate = dir + "/" + kProgramFolder + "/" + kConfigFileName;
      if (IsFile(candidate)) return candidate;
    }
    start = end + 1;
  }
  return {};
}

bool PrepareUserProfile(const std::string& path, const std::string& templatePath) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos || slash == 0 || !MakeFolders(path.substr(0, slash))) return false;
  if (templatePath.empty() || IsFile(path)) return true;
  std::ifstream in(templatePath, std::ios::binary);
  // An unreadable template still counts as success, because the folder now exists.
  if (!in) return true;
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  IniFile(path).CreateIfMissing(bytes);
  return true;
}

}  // namespace zel
