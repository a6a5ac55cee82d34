/*
 * Resolves the executable's path and loads the profile at start-up. LocateProfile picks the file,
 * a user profile is prepared from the template first, and SetProfilePath makes it current. The
 * instance setting is then read and repaired in one locked update.
 */
#include "app/Startup.h"

#include <unistd.h>

#include <vector>

#include "app/AppInfo.h"
#include "model/NumericText.h"

namespace zel {

std::string ExecutablePath() {
  std::vector<char> buffer(256);
  for (;;) {
    ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) return {};
    // A result that fills the whole buffer may be cut off, so the buffer doubles (256, 512, …) and
    // readlink runs again.
    if (static_cast<std::size_t>(n) < buffer.size()) return std::string(buffer.data(), n);
    buffer.resize(buffer.size() * 2);
  }
}

namespace {

int RepairAndReadInstanceSetting(IniFile& profile) {
  if (profile.ReadString("ZEL", "Version") != ProgramVersionText()) {
    profile.WriteString("ZEL", "Version", ProgramVersionText());
  }
  std::string maxNumber = profile.ReadString("QDM-359", "MaxNumber");
  if (maxNumber.empty()) {
    profile.WriteString("QDM-359", "MaxNumber", "1");
    return 1;
  }
  uint32_t count = 0;
  // A bad stored value is read as 1 but left in the file unchanged.
  if (!TextToCount(maxNumber, count) || count == 0 || count > 255) return 1;
  return static_cast<int>(count);
}

}  // namespace

int ReadInstanceSetting(IniFile& profile) {
  // One locked read-modify-write, so a copy starting at the same moment sees all or nothing.
  int setting = 1;
  profile.Update([&] { setting = RepairAndReadInstanceSetting(profile); });
  return setting;
}

int LoadConfiguration(const std::string& executablePath, const ConfigEnvironment& env) {
  const ProfileLocation location = LocateProfile(executablePath, env);
  if (!location.portable && !location.path.empty()) {
    PrepareUserProfile(location.path, SharedProfileTemplate(env));
  }
  SetProfilePath(location.path);
  IniFile profile = Profile();
  return ReadInstanceSetting(profile);
}

}  // namespace zel
