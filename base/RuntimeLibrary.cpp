/*
 * Opens a library with dlopen; the first failure keeps its reason in why_.
 */
#include "base/RuntimeLibrary.h"

#include <dlfcn.h>

namespace zel {

RuntimeLibrary::RuntimeLibrary(const char* name) : handle_(dlopen(name, RTLD_NOW | RTLD_LOCAL)) {
  if (handle_ == nullptr) why_ = dlerror();
}

void* RuntimeLibrary::Symbol(const char* symbol) {
  if (handle_ == nullptr) return nullptr;
  void* address = dlsym(handle_, symbol);
  if (address == nullptr) {
    why_ = std::string(symbol) + " is missing";
    // Loaded() turns false and later lookups return null at once.
    handle_ = nullptr;
  }
  return address;
}

}  // namespace zel
