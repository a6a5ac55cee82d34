#pragma once

#include <string>

namespace zel {

// Where the configuration file ZEL.INI lives. A copy whose folder already holds ZEL.INI beside
// the executable runs portable and keeps using that file; every other copy keeps its settings
// in the user's configuration folder, so a rebuilt or read-only program folder loses nothing.

// The environment the choice depends on; an empty text stands for an unset variable.
struct ConfigEnvironment {
  std::string home;        // $HOME (the password database's home when unset)
  std::string configHome;  // $XDG_CONFIG_HOME
  std::string configDirs;  // $XDG_CONFIG_DIRS

  static ConfigEnvironment FromProcess();
};

struct ProfileLocation {
  std::string path;  // the profile file; empty when no folder can be named
  bool portable = false;
};

// "ZEL.INI" in the folder of the given executable path.
std::string ConfigPathFor(const std::string& executablePath);

// Beside the executable when ZEL.INI exists there; otherwise $XDG_CONFIG_HOME/zel/ZEL.INI,
// where an unset or relative $XDG_CONFIG_HOME stands for ~/.config.
ProfileLocation LocateProfile(const std::string& executablePath, const ConfigEnvironment& env);

// The first zel/ZEL.INI found in the folders of $XDG_CONFIG_DIRS (default /etc/xdg), the
// administrator's settings for a user's first start; empty when there is none.
std::string SharedProfileTemplate(const ConfigEnvironment& env);

// Makes the user's profile ready: creates its folders (new ones only the user may enter) and,
// when the file does not exist yet, fills it with the template's bytes. False when the folder
// cannot be made; a missing or unreadable template only leaves the file to be created later.
bool PrepareUserProfile(const std::string& path, const std::string& templatePath);

}  // namespace zel
