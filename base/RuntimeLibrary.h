#pragma once

#include <string>

namespace zel {

// A shared library opened when it is first needed, and its entry points. Libraries that only
// a few commands use (sound files, spectra) are bound this way, so that the other commands
// and the program's start do not pay for loading them and everything they pull in.
class RuntimeLibrary {
 public:
  // Opens the library by its file name (its SONAME); Loaded() tells whether it worked.
  explicit RuntimeLibrary(const char* name);

  bool Loaded() const { return handle_ != nullptr; }
  // Why the library or an entry point could not be had (empty while all went well).
  const std::string& Why() const { return why_; }

  // Binds an entry point by name; on failure the library counts as not loaded.
  template <typename Function>
  void Bind(Function*& function, const char* symbol) {
    function = reinterpret_cast<Function*>(Symbol(symbol));
  }

 private:
  void* Symbol(const char* symbol);

  void* handle_ = nullptr;
  std::string why_;
};

}  // namespace zel
