/*
 * Binds libsndfile's entry points once, on the first call, and returns them only while the library
 * reports itself loaded.
 */
#include "import/SoundLibrary.h"

#include "base/RuntimeLibrary.h"

namespace zel {

const SoundLibrary* BindSoundLibrary(std::string& why) {
  static RuntimeLibrary library("libsndfile.so.1");
  static const SoundLibrary bound = [] {
    SoundLibrary s;
    library.Bind(s.open, "sf_open");
    library.Bind(s.close, "sf_close");
    library.Bind(s.command, "sf_command");
    library.Bind(s.readf_double, "sf_readf_double");
    library.Bind(s.error, "sf_error");
    library.Bind(s.strerror, "sf_strerror");
    return s;
  }();
  // The reason is copied out on every call, not only the first.
  why = library.Why();
  return library.Loaded() ? &bound : nullptr;
}

}  // namespace zel
