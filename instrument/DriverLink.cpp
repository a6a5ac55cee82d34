/*
 * Drives one instrument through the bound driver library's entry points. Open finds the device by
 * serial number or by model description, resets and purges it, sets its timeouts and only then
 * keeps its handle. Transact, Reset and ReadUserArea need that handle and return the driver's
 * invalid-handle status without it. Close and the destructor release the handle.
 */
#include "instrument/DriverLink.h"

#include <cstring>

#include "instrument/Calibration.h"
#include "instrument/InstrumentList.h"

namespace zel {
namespace {

// A driver call that moves bytes: its status, or a short transfer (`shortStatus`) when it
// moved fewer than asked.
LinkStatus Moved(FtStatus status, FtDword moved, uint32_t length, LinkStatus shortStatus) {
  // A driver failure wins over the count. With success, asking for 52 bytes and moving 40 gives
  // `shortStatus`, and moving all 52 gives LinkOk.
  if (status != kFtOk) return LinkStatus::Driver(status);
  return moved == length ? LinkOk : shortStatus;
}

}  // namespace

DriverLink::DriverLink(std::shared_ptr<const DriverLibrary> library, std::string serial,
                       LinkTimeouts timeouts)
    : library_(std::move(library)), serial_(std::move(serial)), timeouts_(timeouts) {}

DriverLink::~DriverLink() {
  Close();
}

LinkStatus DriverLink::Open() {
  // Open on an already open link calls nothing in the driver, so the device is not reset a second
  // time.
  if (handle_ != nullptr) return LinkOk;
  // Without a bound driver no device can be found.
  if (!library_ || !library_->Loaded()) return LinkStatus::Driver(kFtDeviceNotFound);
  const DriverEntryPoints& ft = Ft();
  FtHandle handle = nullptr;
  FtStatus status;
  if (!serial_.empty()) {
    status = ft.openEx(serial_.data(), kFtOpenBySerialNumber, &handle);
  } else {
    // Opening by description takes the model string with its terminating zero, inside a zeroed
    // buffer of the driver's description size.
    char description[kDescriptionBytes] = {};
    std::memcpy(description, kModelDescription, sizeof kModelDescription);
    status = ft.openEx(description, kFtOpenByDescription, &handle);
  }
  if (status != kFtOk) return LinkStatus::Driver(status);
  // Each preparation step runs only when the one before it succeeded, so `status` holds the first
  // failure.
  status = ft.resetDevice(handle);
  if (status == kFtOk) status = ft.purge(handle, kFtPurgeRx | kFtPurgeTx);
  if (status == kFtOk) status = ft.setTimeouts(handle, timeouts_.readMs, timeouts_.writeMs);
  if (status != kFtOk) {
    // The half-prepared device is released and handle_ stays null, so the next Open starts over
    // from the beginning.
    ft.close(handle);
    return LinkStatus::Driver(status);
  }
  handle_ = handle;
  return LinkOk;
}

LinkStatus DriverLink::Reset() {
  if (handle_ == nullptr) return LinkStatus::Driver(kFtInvalidHandle);
  FtStatus status = Ft().resetDevice(handle_);
  if (status == kFtOk) status = Ft().purge(handle_, kFtPurgeRx | kFtPurgeTx);
  // Driver(kFtOk) is LinkOk, so success needs no separate branch.
  return LinkStatus::Driver(status);
}

LinkStatus DriverLink::Close() {
  if (handle_ == nullptr) return LinkOk;
  const FtStatus status = Ft().close(handle_);
  // The handle is dropped even when the driver's close fails, so a second Close returns LinkOk.
  handle_ = nullptr;
  return LinkStatus::Driver(status);
}

LinkStatus DriverLink::Transact(const uint8_t* send, uint32_t sendLength, uint8_t* receive,
                                uint32_t receiveLength) {
  if (send == nullptr && receive == nullptr) return LinkNothingToDo;
  if (sendLength == 0 && receiveLength == 0) return LinkNothingToDo;
  if (handle_ == nullptr) return LinkStatus::Driver(kFtInvalidHandle);
  if (send != nullptr && sendLength != 0) {
    FtDword written = 0;
    // The driver's write takes a non-const buffer but only reads it.
    const FtStatus status = Ft().write(handle_, const_cast<uint8_t*>(send), sendLength, &written);
    // A failed or short write returns at once, so the read half is never tried after a partial
    // send.
    if (LinkStatus s = Moved(status, written, sendLength, LinkShortTransfer); !s.Ok()) return s;
  }
  if (receive != nullptr && receiveLength != 0) {
    FtDword read = 0;
    const FtStatus status = Ft().read(handle_, receive, receiveLength, &read);
    return Moved(status, read, receiveLength, LinkShortTransfer);
  }
  return LinkOk;
}

LinkStatus DriverLink::ReadUserArea(uint8_t* record) {
  if (handle_ == nullptr) return LinkStatus::Driver(kFtInvalidHandle);
  FtDword read = 0;
  const FtStatus status = Ft().eeUaRead(handle_, record, kUserAreaBytes, &read);
  // The record must hold kUserAreaBytes. Reading fewer bytes gives LinkBadUserArea rather than
  // LinkShortTransfer.
  return Moved(status, read, kUserAreaBytes, LinkBadUserArea);
}

}  // namespace zel
