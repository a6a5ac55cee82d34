#pragma once

#include <string>

#include "app/ProfileLocation.h"
#include "base/IniFile.h"

namespace zel {

// The configuration part of the program's start-up, free of any window system.

// The running executable's full path (through /proc/self/exe); empty if unknown.
std::string ExecutablePath();

// Repairs "Version" in section "ZEL" (anything but "1.0" is rewritten) and "MaxNumber" in
// section "QDM-359" (written as "1" when missing) and gives the instance setting 1 … 255:
// a text that is not a count, 0 and anything above 255 count as 1.
int ReadInstanceSetting(IniFile& profile);

// Finds the program's profile (LocateProfile; a user's profile is first made from the
// administrator's template), makes it the profile every read and write goes to, and reads
// the instance setting from it.
int LoadConfiguration(const std::string& executablePath, const ConfigEnvironment& env);

}  // namespace zel
