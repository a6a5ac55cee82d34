#include "app/Startup.h"

#include <unistd.h>

#include <vector>

#include "app/AppInfo.h"
#include "model/NumericText.h"

namespace zel {

namespace {
constexpr const char* kConfigFileName = "ZEL.INI";
}  // namespace

std::string ExecutablePath() {
  std::vector<char> buffer(256);
  for (;;) {
    ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) return {};
    if (static_cast<std::size_t>(n) < buffer.size()) return std::string(buffer.data(), n);
    buffer.resize(buffer.size() * 2);
  }
}

std::string ConfigPathFor(const std::string& executablePath) {
  std::size_t slash = executablePath.rfind('/');
  if (slash == std::string::npos) return kConfigFileName;
  return executablePath.substr(0, slash + 1) + kConfigFileName;
}

int ReadInstanceSetting(IniFile& profile) {
  if (profile.ReadString("ZEL", "Version") != ProgramVersionText()) {
    profile.WriteString("ZEL", "Version", ProgramVersionText());
  }
  std::string maxNumber = profile.ReadString("QDM-359", "MaxNumber");
  if (maxNumber.empty()) {
    profile.WriteString("QDM-359", "MaxNumber", "1");
    return 1;
  }
  uint32_t count = 0;
  if (!TextToCount(maxNumber, count) || count == 0 || count > 255) return 1;
  return static_cast<int>(count);
}

int LoadConfiguration(const std::string& executablePath) {
  SetProfilePath(ConfigPathFor(executablePath));
  IniFile profile = Profile();
  return ReadInstanceSetting(profile);
}

}  // namespace zel
