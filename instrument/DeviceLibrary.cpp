/*
 * Keeps one process-wide driver binding, filled either by dlopen and dlsym lookups by name or by a
 * ready table from BindDriverEntryPoints. The binding and the status are function-local statics,
 * created on first use. LoadDeviceLibrary records what it tried in the status, and only a complete
 * table marks the binding bound. FreeDeviceLibrary resets the binding but leaves the status alone,
 * so LastDeviceLibraryLoad still reports the last attempt.
 */
#include "instrument/DeviceLibrary.h"

#include <dlfcn.h>

#include <cstdlib>
#include <type_traits>

namespace zel {
namespace {

// Written once when bound, then only read: every call runs on the user-interface thread.
struct Binding {
  void* library = nullptr;
  bool bound = false;
  DriverEntryPoints entry;
};

Binding& TheBinding() {
  static Binding binding;
  return binding;
}

DeviceLibraryStatus& TheStatus() {
  static DeviceLibraryStatus status;
  return status;
}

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

bool Complete(DriverEntryPoints e) {
  bool complete = true;
  // Each of the thirteen is visited; a single null entry makes the table incomplete.
  ForEachEntry(e, [&](int, auto fn) { complete = complete && fn != nullptr; });
  return complete;
}

}  // namespace

bool LoadDeviceLibrary() {
  Binding& b = TheBinding();
  // A second call keeps the existing binding and leaves the status untouched.
  if (b.bound) return true;
  const char* name = std::getenv(kDeviceLibraryVariable);
  if (name == nullptr || *name == '\0') name = kDeviceLibraryName;
  DeviceLibraryStatus& status = TheStatus();
  // The status starts as kNotFound for this file, so a failing dlopen returns with that state.
  status = DeviceLibraryStatus{DeviceLibraryStatus::State::kNotFound, name, {}};
  void* library = dlopen(name, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return false;
  DriverEntryPoints entry;
  ForEachEntry(entry, [&](int index, auto& fn) {
    // Converting a data pointer from dlsym into a function pointer is what POSIX prescribes.
    fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(
        dlsym(library, kDriverEntryPointNames[index]));
    // Only the first missing name is kept, though every entry is still looked up.
    if (fn == nullptr && status.missingEntry.empty()) {
      status.missingEntry = kDriverEntryPointNames[index];
    }
  });
  if (!Complete(entry)) {
    status.state = DeviceLibraryStatus::State::kIncomplete;
    dlclose(library);
    return false;
  }
  // Looked up only once the required thirteen are present; it may stay null and the binding still
  // counts.
  entry.setVidPid = reinterpret_cast<FtSetVidPidFn>(dlsym(library, kSetVidPidName));
  status.state = DeviceLibraryStatus::State::kLoaded;
  b.library = library;
  b.entry = entry;
  b.bound = true;
  return true;
}

bool FreeDeviceLibrary() {
  Binding& b = TheBinding();
  if (b.library != nullptr) dlclose(b.library);
  // Also clears bound, so a later LoadDeviceLibrary or BindDriverEntryPoints can bind again.
  b = Binding{};
  return true;
}

const DeviceLibraryStatus& LastDeviceLibraryLoad() {
  return TheStatus();
}

bool SetDriverUsbIds(uint16_t vendorId, uint16_t productId) {
  const Binding& b = TheBinding();
  return b.bound && b.entry.setVidPid != nullptr && b.entry.setVidPid(vendorId, productId) == kFtOk;
}

bool DeviceLibraryLoaded() {
  return TheBinding().bound;
}

bool BindDriverEntryPoints(const DriverEntryPoints& entryPoints) {
  Binding& b = TheBinding();
  if (b.bound || !Complete(entryPoints)) return false;
  b.entry = entryPoints;
  b.bound = true;
  return true;
}

const DriverEntryPoints& DriverEntry() {
  return TheBinding().entry;
}

}  // namespace zel
