// The driver library's entry points over libftdi1, for a system without the bridge maker's
// own driver: the thirteen the link looks up, FT_SetVIDPID, and FT_GetOpenFailure, which says
// why the last FT_OpenEx failed. Listing runs on a libftdi context of its own and answers the
// by-index calls from the snapshot taken at the count call, since libusb may order the devices
// differently each time it is asked; every opened handle has its own context too.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ftdi/BridgeEnumeration.h"
#include "ftdi/BridgeHandle.h"

namespace {

using namespace zel;

// The driver's buffer sizes for a listed serial number and description, terminator included.
constexpr std::size_t kSerialBytes = 16;
constexpr std::size_t kDescriptionBytes = 64;
constexpr FtDword kFtNotSupported = 17;

struct Listed {
  std::string description;
  std::string serial;
  FtStatus descriptionStatus;
  FtStatus serialStatus;
};

struct Driver {
  std::mutex mutex;
  ftdi_context* listing = nullptr;
  std::vector<Listed> snapshot;
  bool snapshotTaken = false;
  uint16_t vendorId = kDefaultUsbVendorId;
  uint16_t productId = kDefaultUsbProductId;
  std::map<FtHandle, std::unique_ptr<BridgeHandle>> handles;
  BridgeHandle::Failure lastFailure;

  ~Driver() {
    handles.clear();
    if (listing != nullptr) ftdi_free(listing);
  }

  // Called with the mutex held.
  FtStatus TakeSnapshot() {
    if (listing == nullptr) listing = ftdi_new();
    if (listing == nullptr) return kFtOtherError;
    snapshot.clear();
    const BridgeEnumeration bridges(listing, vendorId, productId);
    for (const BridgeEnumeration::Bridge& b : bridges.Bridges()) {
      snapshot.push_back({b.description, b.serial, b.descriptionStatus, b.serialStatus});
    }
    snapshotTaken = true;
    return kFtOk;
  }

  BridgeHandle* Handle(FtHandle handle) {
    std::lock_guard lock(mutex);
    auto it = handles.find(handle);
    return it == handles.end() ? nullptr : it->second.get();
  }
};

// Built when the library is loaded and destroyed (closing what is still open) when unloaded.
Driver driver;

FtStatus CopyText(const std::string& text, void* buffer, std::size_t bytes) {
  if (buffer == nullptr) return kFtInvalidParameter;
  const std::size_t n = std::min(text.size(), bytes - 1);
  std::memcpy(buffer, text.data(), n);
  static_cast<char*>(buffer)[n] = '\0';
  return kFtOk;
}

}  // namespace

extern "C" {

FtStatus FT_ListDevices(void* arg1, void* arg2, FtDword flags) {
  std::lock_guard lock(driver.mutex);
  if (flags == kFtListNumberOnly) {
    if (arg1 == nullptr) return kFtInvalidParameter;
    if (FtStatus status = driver.TakeSnapshot(); status != kFtOk) return status;
    *static_cast<FtDword*>(arg1) = static_cast<FtDword>(driver.snapshot.size());
    return kFtOk;
  }
  const bool description = flags == (kFtListByIndex | kFtOpenByDescription);
  if (!description && flags != (kFtListByIndex | kFtOpenBySerialNumber)) {
    return kFtInvalidParameter;
  }
  if (!driver.snapshotTaken) {
    if (FtStatus status = driver.TakeSnapshot(); status != kFtOk) return status;
  }
  const auto index = static_cast<std::size_t>(reinterpret_cast<uintptr_t>(arg1));
  if (index >= driver.snapshot.size()) return kFtDeviceNotFound;
  const Listed& d = driver.snapshot[index];
  if (description) {
    return d.descriptionStatus != kFtOk ? d.descriptionStatus
                                        : CopyText(d.description, arg2, kDescriptionBytes);
  }
  return d.serialStatus != kFtOk ? d.serialStatus : CopyText(d.serial, arg2, kSerialBytes);
}

FtStatus FT_OpenEx(void* arg, FtDword flags, FtHandle* handle) {
  if (arg == nullptr || handle == nullptr) return kFtInvalidParameter;
  if (flags != kFtOpenBySerialNumber && flags != kFtOpenByDescription) return kFtInvalidParameter;
  BridgeHandle::Match match;
  match.bySerial = flags == kFtOpenBySerialNumber;
  match.text = static_cast<const char*>(arg);
  {
    std::lock_guard lock(driver.mutex);
    match.vendorId = driver.vendorId;
    match.productId = driver.productId;
  }
  // Opening takes time on the bus; other handles and the listing go on meanwhile.
  std::unique_ptr<BridgeHandle> opened;
  BridgeHandle::Failure failure;
  const FtStatus status = BridgeHandle::Open(match, opened, failure);
  std::lock_guard lock(driver.mutex);
  driver.lastFailure = failure;
  if (status != kFtOk) return status;
  *handle = opened.get();
  driver.handles.emplace(*handle, std::move(opened));
  return kFtOk;
}

FtStatus FT_Close(FtHandle handle) {
  std::unique_ptr<BridgeHandle> closing;
  {
    std::lock_guard lock(driver.mutex);
    auto it = driver.handles.find(handle);
    if (it == driver.handles.end()) return kFtInvalidHandle;
    closing = std::move(it->second);
    driver.handles.erase(it);
  }
  return kFtOk;
}

FtStatus FT_ResetDevice(FtHandle handle) {
  BridgeHandle* h = driver.Handle(handle);
  return h == nullptr ? kFtInvalidHandle : h->Reset();
}

FtStatus FT_Purge(FtHandle handle, FtDword mask) {
  BridgeHandle* h = driver.Handle(handle);
  return h == nullptr ? kFtInvalidHandle : h->Purge(mask);
}

FtStatus FT_SetTimeouts(FtHandle handle, FtDword readTimeout, FtDword writeTimeout) {
  BridgeHandle* h = driver.Handle(handle);
  if (h == nullptr) return kFtInvalidHandle;
  h->SetTimeouts(readTimeout, writeTimeout);
  return kFtOk;
}

FtStatus FT_Write(FtHandle handle, void* buffer, FtDword length, FtDword* written) {
  BridgeHandle* h = driver.Handle(handle);
  if (h == nullptr) return kFtInvalidHandle;
  if (buffer == nullptr || written == nullptr) return kFtInvalidParameter;
  return h->Write(static_cast<const uint8_t*>(buffer), length, *written);
}

FtStatus FT_Read(FtHandle handle, void* buffer, FtDword length, FtDword* read) {
  BridgeHandle* h = driver.Handle(handle);
  if (h == nullptr) return kFtInvalidHandle;
  if (buffer == nullptr || read == nullptr) return kFtInvalidParameter;
  return h->Read(static_cast<uint8_t*>(buffer), length, *read);
}

FtStatus FT_ReadEE(FtHandle handle, FtDword offset, uint16_t* value) {
  BridgeHandle* h = driver.Handle(handle);
  if (h == nullptr) return kFtInvalidHandle;
  if (value == nullptr) return kFtInvalidParameter;
  return h->ReadEepromWord(offset, *value);
}

// The program record and the user area are never written: nothing in ZEL needs to, and a
// wrong write could destroy the instrument's calibration record.
FtStatus FT_EE_Read(FtHandle handle, void*) {
  return driver.Handle(handle) == nullptr ? kFtInvalidHandle : kFtNotSupported;
}

FtStatus FT_EE_UAWrite(FtHandle handle, uint8_t*, FtDword) {
  return driver.Handle(handle) == nullptr ? kFtInvalidHandle : kFtNotSupported;
}

FtStatus FT_EE_UASize(FtHandle handle, FtDword* size) {
  BridgeHandle* h = driver.Handle(handle);
  if (h == nullptr) return kFtInvalidHandle;
  if (size == nullptr) return kFtInvalidParameter;
  return h->UserAreaSize(*size);
}

FtStatus FT_EE_UARead(FtHandle handle, uint8_t* data, FtDword length, FtDword* read) {
  BridgeHandle* h = driver.Handle(handle);
  if (h == nullptr) return kFtInvalidHandle;
  if (data == nullptr || read == nullptr) return kFtInvalidParameter;
  return h->ReadUserArea(data, length, *read);
}

FtStatus FT_SetVIDPID(FtDword vendorId, FtDword productId) {
  if (vendorId > 0xFFFF || productId > 0xFFFF) return kFtInvalidParameter;
  std::lock_guard lock(driver.mutex);
  driver.vendorId = static_cast<uint16_t>(vendorId);
  driver.productId = static_cast<uint16_t>(productId);
  return kFtOk;
}

FtStatus FT_GetOpenFailure(FtDword* reason, char* node, FtDword nodeBytes) {
  if (reason == nullptr) return kFtInvalidParameter;
  std::lock_guard lock(driver.mutex);
  *reason = static_cast<FtDword>(driver.lastFailure.reason);
  if (node != nullptr && nodeBytes > 0) CopyText(driver.lastFailure.node, node, nodeBytes);
  return kFtOk;
}

}  // extern "C"
