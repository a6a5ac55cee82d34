#pragma once

#include <string>

#include "base/IniFile.h"

namespace zel {

// Values the application object owns for the whole run. Everything runs on the one
// user-interface thread, so these are plain process-wide values.

// "1.0": shown in the About box and forced into the configuration's "Version" key.
const char* ProgramVersionText();

// Written into every waveform file header and compared on reading.
int FileLayoutKind();

// The configuration file every profile read and write goes to ("ZEL.INI" beside the
// executable once start-up has run).
const std::string& ProfilePath();
void SetProfilePath(std::string path);
// The profile at ProfilePath().
IniFile Profile();

}  // namespace zel
