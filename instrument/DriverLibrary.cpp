/*
 * Creates DriverLibrary objects, either by binding a library file with dlopen and dlsym or by
 * adopting an in-process table, and records the outcome in each object's status. Each object owns
 * its dlopen handle and the destructor closes it, so the library stays mapped while any shared_ptr
 * to the object lives. FirstMissing checks the thirteen required entry points, and the two
 * optional ones are looked up only after that check passes.
 */
#include "instrument/DriverLibrary.h"

#include <dlfcn.h>

#include <cstdlib>
#include <type_traits>

namespace zel {
namespace {

// The table's members in the order of kDriverEntryPointNames, so lookup and checks are one loop.
template <typename Visit>
void ForEachEntry(DriverEntryPoints& e, Visit visit) {
  visit(0, e.listDevices);
  visit(1, e.openEx);
  visit(2, e.close);
  visit(3, e.resetDevice);
  visit(4, e.purge);
  visit(5, e.setTimeouts);
  visit(6, e.write);
  visit(7, e.read);
  visit(8, e.readEe);
  visit(9, e.eeRead);
  visit(10, e.eeUaSize);
  visit(11, e.eeUaWrite);
  visit(12, e.eeUaRead);
}

// The first of the thirteen entries the table lacks; empty when it has them all.
std::string FirstMissing(DriverEntryPoints e) {
  std::string missing;
  ForEachEntry(e, [&](int index, auto fn) {
    // Keeps the name of the first null entry only.
    if (fn == nullptr && missing.empty()) missing = kDriverEntryPointNames[index];
  });
  return missing;
}

}  // namespace

std::string DefaultDriverLibraryFile() {
  const char* name = std::getenv(kDeviceLibraryVariable);
  return name == nullptr || *name == '\0' ? kDeviceLibraryName : name;
}

std::shared_ptr<DriverLibrary> DriverLibrary::Load(const std::string& file) {
  // Built with new because the constructor is private to the class.
  std::shared_ptr<DriverLibrary> library(new DriverLibrary);
  DriverLibraryStatus& status = library->status_;
  // Starts as kNotFound, so an object returned from the dlopen failure below carries that state.
  status = {DriverLibraryStatus::State::kNotFound, file, {}, {}};
  void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = dlerror();
    // dlerror may return null; the reason is then empty.
    status.loadError = why ? why : "";
    return library;
  }
  DriverEntryPoints entry;
  ForEachEntry(entry, [&](int index, auto& fn) {
    // Converting a data pointer from dlsym into a function pointer is what POSIX prescribes.
    fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(
        dlsym(handle, kDriverEntryPointNames[index]));
  });
  status.missingEntry = FirstMissing(entry);
  if (!status.missingEntry.empty()) {
    status.state = DriverLibraryStatus::State::kIncomplete;
    // The handle is closed and not stored, so the destructor has nothing to release.
    dlclose(handle);
    return library;
  }
  entry.setVidPid = reinterpret_cast<FtSetVidPidFn>(dlsym(handle, kSetVidPidName));
  // Both optional entries are looked up only after the required ones, and either may stay null.
  entry.getOpenFailure = reinterpret_cast<FtGetOpenFailureFn>(dlsym(handle, kGetOpenFailureName));
  status.state = DriverLibraryStatus::State::kLoaded;
  library->handle_ = handle;
  library->entry_ = entry;
  return library;
}

std::shared_ptr<DriverLibrary> DriverLibrary::InProcess(const DriverEntryPoints& entryPoints) {
  std::shared_ptr<DriverLibrary> library(new DriverLibrary);
  DriverLibraryStatus& status = library->status_;
  // handle_ stays null here, so the destructor calls no dlclose for this object.
  status.file = "(in-process)";
  status.missingEntry = FirstMissing(entryPoints);
  if (!status.missingEntry.empty()) {
    status.state = DriverLibraryStatus::State::kIncomplete;
    return library;
  }
  status.state = DriverLibraryStatus::State::kLoaded;
  library->entry_ = entryPoints;
  return library;
}

DriverLibrary::~DriverLibrary() {
  if (handle_ != nullptr) dlclose(handle_);
}

bool DriverLibrary::SetUsbIds(uint16_t vendorId, uint16_t productId) const {
  return Loaded() && entry_.setVidPid != nullptr && entry_.setVidPid(vendorId, productId) == kFtOk;
}

}  // namespace zel
