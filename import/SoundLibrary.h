#pragma once

#include <sndfile.h>

#include <string>

namespace zel {

// libsndfile's entry points that the sound reader uses, bound when a sound file is first
// read.
struct SoundLibrary {
  decltype(&::sf_open) open = nullptr;
  decltype(&::sf_close) close = nullptr;
  decltype(&::sf_command) command = nullptr;
  decltype(&::sf_readf_double) readf_double = nullptr;
  decltype(&::sf_error) error = nullptr;
  decltype(&::sf_strerror) strerror = nullptr;
};

// The bound library, or nullptr with the reason in why when it cannot be loaded.
const SoundLibrary* BindSoundLibrary(std::string& why);

}  // namespace zel
