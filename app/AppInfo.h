#pragma once

#include <string>
#include <string_view>

#include "app/IniFile.h"

namespace zel {

// Values the application object owns for the whole run. Everything runs on the one
// user-interface thread, so these are plain process-wide values.

// The tag stored in every waveform file header: raw bytes as they came from the file,
// never shown. Empty at start and after New.
const std::string& ApplicationTag();
// Keeps the first 16 bytes of the tag (all of it when shorter).
void SetApplicationTag(std::string_view tag);
inline constexpr std::size_t kApplicationTagBytes = 16;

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
