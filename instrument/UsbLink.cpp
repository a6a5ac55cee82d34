/*
 * Wraps the driver's entry points into the link operations: listing attached QDM-359s by their
 * description, opening and preparing one, resetting, closing, moving bytes and reading the
 * bridge's EEPROM user area. Every call fetches the process-wide binding through DriverEntry().
 * Any non-zero driver status is returned unchanged, next to the link's own codes.
 */
#include "instrument/UsbLink.h"

#include <cstdint>
#include <cstring>

#include "instrument/DeviceLibrary.h"

namespace zel {
namespace {

// In list-by-index mode the driver takes the device index in place of a pointer, so the number is
// widened through intptr_t.
void* IndexArgument(FtDword index) {
  return reinterpret_cast<void*>(static_cast<intptr_t>(index));
}

}  // namespace

uint32_t ListInstruments(char* const* slots, uint32_t* count) {
  *count = 0;
  // The count is zeroed first, so a failed device-count query reports no instruments.
  const DriverEntryPoints& ft = DriverEntry();
  FtDword devices = 0;
  if (FtStatus status = ft.listDevices(&devices, nullptr, kFtListNumberOnly); status != kFtOk) {
    return status;
  }
  uint32_t filled = 0;
  // The loop ends at the null slot that closes the array as well as at the last device, so it
  // never stores more serials than there are slots.
  for (FtDword index = 0; index < devices && slots[filled] != nullptr; ++index) {
    char description[kDescriptionBytes] = {};
    if (ft.listDevices(IndexArgument(index), description, kFtListByIndex | kFtOpenByDescription) !=
        kFtOk) {
      continue;
    }
    // sizeof includes the terminating zero, so a description that only begins with "QDM-359" does
    // not match.
    if (std::memcmp(description, kModelDescription, sizeof kModelDescription) != 0) continue;
    // The driver does not know the slot's size, so the serial number goes into a buffer as
    // large as the description's and only then, if it fits, into the slot.
    char serial[kDescriptionBytes] = {};
    if (ft.listDevices(IndexArgument(index), serial, kFtListByIndex | kFtOpenBySerialNumber) !=
        kFtOk) {
      continue;
    }
    // A zero within the first 10 bytes means the serial has at most 9 characters. The bytes copied
    // after that zero come from the zero-initialised buffer.
    const void* end = std::memchr(serial, '\0', kSerialSlotBytes);
    if (end == nullptr) continue;
    std::memcpy(slots[filled], serial, kSerialSlotBytes);
    ++filled;
  }
  *count = filled;
  return LinkOk;
}

uint32_t OpenInstrument(const char* serial, DeviceHandle* handle) {
  const DriverEntryPoints& ft = DriverEntry();
  char description[kDescriptionBytes] = {};
  FtStatus status;
  if (serial != nullptr) {
    status = ft.openEx(const_cast<char*>(serial), kFtOpenBySerialNumber, handle);
  } else {
    // openEx takes a writable pointer, so the model description is copied into a local buffer
    // rather than passed from the constant.
    std::memcpy(description, kModelDescription, sizeof kModelDescription);
    status = ft.openEx(description, kFtOpenByDescription, handle);
  }
  if (status != kFtOk) return status;
  status = ft.resetDevice(*handle);
  // Each preparation step runs only if the one before it succeeded, and the status of the first
  // failure is the one returned.
  if (status == kFtOk) status = ft.purge(*handle, kFtPurgeRx | kFtPurgeTx);
  if (status == kFtOk) status = ft.setTimeouts(*handle, kReadTimeoutMs, kWriteTimeoutMs);
  // The close's own status is dropped, so the caller sees why preparation failed.
  if (status != kFtOk) ft.close(*handle);
  return status;
}

uint32_t CloseInstrument(DeviceHandle handle) {
  return DriverEntry().close(handle);
}

uint32_t ResetInstrument(DeviceHandle handle) {
  const DriverEntryPoints& ft = DriverEntry();
  FtStatus status = ft.resetDevice(handle);
  if (status == kFtOk) status = ft.purge(handle, kFtPurgeRx | kFtPurgeTx);
  return status;
}

uint32_t Transact(DeviceHandle handle, const uint8_t* send, uint32_t sendLength, uint8_t* receive,
                  uint32_t receiveLength) {
  if (send == nullptr && receive == nullptr) return LinkNothingToDo;
  // When one side has a buffer and the other has a length, the call goes ahead; only a side with
  // both a buffer and a non-zero length is run.
  if (sendLength == 0 && receiveLength == 0) return LinkNothingToDo;
  const DriverEntryPoints& ft = DriverEntry();
  if (send != nullptr && sendLength != 0) {
    FtDword written = 0;
    // The driver's write takes a non-const buffer but only reads it.
    FtStatus status = ft.write(handle, const_cast<uint8_t*>(send), sendLength, &written);
    if (status != kFtOk) return status;
    // A partial write is reported before any read is tried, so no stale reply is taken for an
    // answer.
    if (written != sendLength) return LinkShortTransfer;
  }
  if (receive != nullptr && receiveLength != 0) {
    FtDword read = 0;
    FtStatus status = ft.read(handle, receive, receiveLength, &read);
    if (status != kFtOk) return status;
    if (read != receiveLength) return LinkShortTransfer;
  }
  return LinkOk;
}

uint32_t ReadUserArea(DeviceHandle handle, uint8_t* record) {
  FtDword read = 0;
  FtStatus status = DriverEntry().eeUaRead(handle, record, kUserAreaBytes, &read);
  if (status != kFtOk) return status;
  // Any record length other than exactly kUserAreaBytes counts as a bad user area.
  return read == kUserAreaBytes ? LinkOk : LinkBadUserArea;
}

}  // namespace zel
