/*
 * Simulates the driver's entry points over a list of Device records, each pairing a
 * SimulatedDeviceSetup with an optional SimulatedQdm359. Every entry point locks mutex_. A handle
 * is the address of a Device, resolved through Open or Usable. Several calls return a status
 * injected in the setup, so a failure can be forced for each call. Write and Read model link
 * speed: they record in replyReadyAt when a reply becomes readable and sleep without holding the
 * lock. Reconfigure merges a new device list into the existing Device objects.
 */
#include "simulator/SimulatedDriver.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <thread>

#include "instrument/DriverLink.h"

namespace zel {

using Clock = std::chrono::steady_clock;

struct SimulatedDriver::Device {
  SimulatedDeviceSetup setup;
  std::unique_ptr<SimulatedQdm359> instrument;
  bool open = false;
  // Call counts since the last OpenEx, compared with shortWriteCall and shortReadCall so a fault
  // fires on exactly that numbered call.
  uint32_t writes = 0;  // since opened
  uint32_t reads = 0;
  uint32_t readTimeoutMs = kReadTimeoutMs;
  uint32_t writeTimeoutMs = kWriteTimeoutMs;
  // Reply bytes count as arrived only once the clock has passed this point.
  Clock::time_point replyReadyAt;  // when the queued reply has arrived at the bridge
};

namespace {

// How long `bytes` take on a link of `rate` bytes per second (0: no time at all).
Clock::duration ByteTime(uint64_t bytes, uint32_t rate) {
  // The product is 64-bit before dividing. For example, 1000 bytes at 10000 bytes/s take
  // 1000·1000000/10000 = 100000 µs, which is 100 ms.
  if (rate == 0) return Clock::duration::zero();
  return std::chrono::duration_cast<Clock::duration>(
      std::chrono::microseconds(bytes * 1000000 / rate));
}

std::string Number(uint32_t value) {
  return std::to_string(value);
}

// Copies into the caller's buffer of the driver's size, cut to fit with its terminator.
FtStatus CopyText(const std::string& text, void* buffer, std::size_t bytes) {
  if (buffer == nullptr) return kFtInvalidParameter;
  // Copies at most bytes-1 characters and always writes a terminator. For example, a 20-character
  // text in a 16-byte buffer yields 15 characters and then '\0'.
  const std::size_t n = std::min(text.size(), bytes - 1);
  std::memcpy(buffer, text.data(), n);
  static_cast<char*>(buffer)[n] = '\0';
  return kFtOk;
}

}  // namespace

SimulatedDriver::SimulatedDriver(const std::vector<SimulatedDeviceSetup>& devices, TraceSink trace)
    : trace_(std::move(trace)) {
  for (const SimulatedDeviceSetup& setup : devices) devices_.push_back(MakeDevice(setup));
}

SimulatedDriver::~SimulatedDriver() = default;

std::unique_ptr<SimulatedDriver::Device> SimulatedDriver::MakeDevice(
    const SimulatedDeviceSetup& setup) {
  auto device = std::make_unique<Device>();
  // Only instrument setups get a SimulatedQdm359. Other devices are bare bridges: reads return
  // nothing and their user area reads as zeros.
  if (setup.IsInstrument()) {
    device->instrument =
        std::make_unique<SimulatedQdm359>(setup.calibration.ToBytes(), setup.firmwareVersion);
    if (trace_) {
      const Device* d = device.get();
      // The trace lambda keeps a raw Device pointer. The Device is owned by its unique_ptr, so its
      // address stays the same when devices_ grows.
      device->instrument->SetTrace([this, d](const std::string& line) { Trace(*d, line); });
    }
  }
  ApplySetup(*device, setup);
  return device;
}

void SimulatedDriver::ApplySetup(Device& device, const SimulatedDeviceSetup& setup) {
  // The comparison runs before device.setup is overwritten. The user area is replaced only when
  // the calibration bytes change, so data written through EeUaWrite survives a reload with the
  // same calibration.
  const bool newCalibration = setup.calibration.ToBytes() != device.setup.calibration.ToBytes();
  device.setup = setup;
  if (!device.instrument) return;
  device.instrument->SetFaults(setup.faults);
  device.instrument->SetPortIn(setup.portIn);
  device.instrument->SetTriggerSource(setup.trigger);
  device.instrument->SetFirmwareVersion(setup.firmwareVersion);
  if (newCalibration) device.instrument->UserArea() = setup.calibration.ToBytes();
}

// The index counts only listed devices. For example, with [A listed, B unplugged, C listed], index
// 1 gives C.
SimulatedDriver::Device* SimulatedDriver::Attached(FtDword index) {
  for (auto& d : devices_) {
    if (Listed(*d) && index-- == 0) return d.get();
  }
  return nullptr;
}

// A device that is not open is treated as an invalid handle, even though its address was once
// handed out.
SimulatedDriver::Device* SimulatedDriver::Open(FtHandle handle) {
  for (auto& d : devices_) {
    if (d.get() == handle && d->open) return d.get();
  }
  return nullptr;
}

// A device is listed when it is attached and its ids are either the defaults or the pair last
// given to SetVidPid.
bool SimulatedDriver::Listed(const Device& device) const {
  const SimulatedDeviceSetup& s = device.setup;
  const bool defaultIds = s.vendorId == kDefaultUsbVendorId && s.productId == kDefaultUsbProductId;
  const bool toldIds = s.vendorId == toldVendorId_ && s.productId == toldProductId_;
  return s.attached && (defaultIds || toldIds);
}

FtStatus SimulatedDriver::SetVidPid(FtDword vendorId, FtDword productId) {
  std::lock_guard lock(mutex_);
  // Ids wider than 16 bits are refused, and the pair given before stays in force.
  if (vendorId > 0xFFFF || productId > 0xFFFF) return kFtInvalidParameter;
  toldVendorId_ = vendorId;
  toldProductId_ = productId;
  return kFtOk;
}

// An open device that has been unplugged fails with an I/O error rather than an invalid handle.
FtStatus SimulatedDriver::Usable(FtHandle handle, Device*& device) {
  device = Open(handle);
  if (device == nullptr) return kFtInvalidHandle;
  return device->setup.attached ? kFtOk : kFtIoError;
}

void SimulatedDriver::Trace(const Device& device, const std::string& line) const {
  if (trace_) trace_(device.setup.serial + " " + line);
}

FtStatus SimulatedDriver::ListDevices(void* arg1, void* arg2, FtDword flags) {
  std::lock_guard lock(mutex_);
  // In number-only mode, arg1 receives the count of listed devices. In the other modes, arg1
  // carries the list index as a pointer value and arg2 is the text buffer.
  if (flags == kFtListNumberOnly) {
    if (arg1 == nullptr) return kFtInvalidParameter;
    *static_cast<FtDword*>(arg1) = static_cast<FtDword>(std::count_if(
        devices_.begin(), devices_.end(), [this](const auto& d) { return Listed(*d); }));
    return kFtOk;
  }
  const Device* d = Attached(static_cast<FtDword>(reinterpret_cast<intptr_t>(arg1)));
  if (flags == (kFtListByIndex | kFtOpenByDescription)) {
    return d ? CopyText(d->setup.description, arg2, kSimulatedDescriptionBytes) : kFtDeviceNotFound;
  }
  if (flags == (kFtListByIndex | kFtOpenBySerialNumber)) {
    if (d == nullptr) return kFtDeviceNotFound;
    // A serialStatus that is not OK is returned in place of the serial, so a failed serial query
    // can be simulated.
    return d->setup.serialStatus != kFtOk ? d->setup.serialStatus
                                          : CopyText(d->setup.serial, arg2, kSimulatedSerialBytes);
  }
  return kFtInvalidParameter;
}

// Looks up a listed device by serial or by description, depending on flags. Opening a device that
// is already open fails. On success the call counts and the instrument's link state are reset
// before the handle is given out.
FtStatus SimulatedDriver::OpenEx(void* arg, FtDword flags, FtHandle* handle) {
  std::lock_guard lock(mutex_);
  if (arg == nullptr || handle == nullptr) return kFtInvalidParameter;
  if (flags != kFtOpenBySerialNumber && flags != kFtOpenByDescription) return kFtInvalidParameter;
  const std::string wanted = static_cast<const char*>(arg);
  auto it = std::find_if(devices_.begin(), devices_.end(), [&](const auto& d) {
    const std::string& have =
        flags == kFtOpenBySerialNumber ? d->setup.serial : d->setup.description;
    return Listed(*d) && have == wanted;
  });
  if (it == devices_.end()) return kFtDeviceNotFound;
  Device& d = **it;
  if (d.open) return kFtDeviceNotOpened;
  if (d.setup.openStatus != kFtOk) return d.setup.openStatus;
  d.open = true;
  d.writes = d.reads = 0;
  if (d.instrument) d.instrument->ResetLink();
  Trace(d, "open");
  *handle = &d;
  return kFtOk;
}

FtStatus SimulatedDriver::Close(FtHandle handle) {
  std::lock_guard lock(mutex_);
  Device* d = Open(handle);
  if (d == nullptr) return kFtInvalidHandle;
  // Close does not check that the device is attached, so an unplugged device can still be closed.
  d->open = false;
  Trace(*d, "close");
  return kFtOk;
}

FtStatus SimulatedDriver::ResetDevice(FtHandle handle) {
  std::lock_guard lock(mutex_);
  Device* d = nullptr;
  if (FtStatus status = Usable(handle, d); status != kFtOk) return status;
  if (d->setup.resetStatus != kFtOk) return d->setup.resetStatus;
  Trace(*d, "reset");
  if (d->instrument) d->instrument->ResetLink();
  return kFtOk;
}

FtStatus SimulatedDriver::Purge(FtHandle handle, FtDword mask) {
  std::lock_guard lock(mutex_);
  Device* d = nullptr;
  if (FtStatus status = Usable(handle, d); status != kFtOk) return status;
  if (d->setup.purgeStatus != kFtOk) return d->setup.purgeStatus;
  Trace(*d, "purge " + Number(mask));
  // The instrument's link is purged only when the mask names the receive or transmit buffer.
  if (d->instrument && (mask & (kFtPurgeRx | kFtPurgeTx))) d->instrument->PurgeLink();
  return kFtOk;
}

FtStatus SimulatedDriver::SetTimeouts(FtHandle handle, FtDword readTimeout, FtDword writeTimeout) {
  std::lock_guard lock(mutex_);
  Device* d = nullptr;
  if (FtStatus status = Usable(handle, d); status != kFtOk) return status;
  if (d->setup.timeoutsStatus != kFtOk) return d->setup.timeoutsStatus;
  Trace(*d, "timeouts " + Number(readTimeout) + " " + Number(writeTimeout));
  d->readTimeoutMs = readTimeout;
  d->writeTimeoutMs = writeTimeout;
  return kFtOk;
}

FtStatus SimulatedDriver::Write(FtHandle handle, const void* buffer, FtDword length,
                                FtDword* written) {
  std::unique_lock lock(mutex_);
  Device* d = nullptr;
  if (FtStatus status = Usable(handle, d); status != kFtOk) return status;
  if (buffer == nullptr || written == nullptr) return kFtInvalidParameter;
  FtDword delivered = length;
  // On the configured call, only half the bytes go out. For example, 101 bytes are cut to 50.
  if (++d->writes == d->setup.shortWriteCall) {
    delivered = length / 2;
    Trace(*d, "short-write " + Number(delivered) + " of " + Number(length));
  }
  Clock::duration busy = Clock::duration::zero();
  if (d->setup.linkRate != 0) {
    // The driver gives up on a write when its timeout passes and reports what went out.
    const uint64_t fits = uint64_t{d->setup.linkRate} * d->writeTimeoutMs / 1000;
    if (delivered > fits) {
      Trace(*d, "write-timeout " + Number(static_cast<uint32_t>(fits)) + " of " + Number(length));
      delivered = static_cast<FtDword>(fits);
    }
    busy = ByteTime(delivered, d->setup.linkRate);
  }
  if (d->instrument) {
    // replyReadyAt moves only when Receive added reply bytes. It covers this write's own transfer
    // time plus replyDelayMs.
    const std::size_t queued = d->instrument->PendingReply();
    d->instrument->Receive(static_cast<const uint8_t*>(buffer), delivered);
    if (d->instrument->PendingReply() > queued) {
      d->replyReadyAt = Clock::now() + busy + std::chrono::milliseconds(d->setup.replyDelayMs);
    }
  }
  *written = delivered;
  // The lock is released before sleeping, so calls on other handles are not held up by this
  // write's transfer time.
  lock.unlock();
  std::this_thread::sleep_for(busy);
  return kFtOk;
}

FtStatus SimulatedDriver::Read(FtHandle handle, void* buffer, FtDword length, FtDword* read) {
  std::unique_lock lock(mutex_);
  Device* d = nullptr;
  if (FtStatus status = Usable(handle, d); status != kFtOk) return status;
  if (buffer == nullptr || read == nullptr) return kFtInvalidParameter;
  FtDword wanted = length;
  // The configured read asks for one byte less than the caller wanted. A zero-length read is left
  // as it is.
  if (++d->reads == d->setup.shortReadCall && wanted > 0) {
    --wanted;
    Trace(*d, "short-read " + Number(wanted) + " of " + Number(length));
  }
  if (!d->instrument) {
    *read = 0;
    return kFtOk;
  }
  if (!d->setup.TimedLink()) {
    // What has not arrived is a timeout: the driver returns what it has, with status 0. An
    // untimed bus never waits.
    *read = static_cast<FtDword>(d->instrument->TakeReply(static_cast<uint8_t*>(buffer), wanted));
    return kFtOk;
  }
  // A timed link waits for the reply to arrive, and at most the read timeout. Only what
  // arrived by the deadline counts, however late this thread wakes from its wait.
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(d->readTimeoutMs);
  // Arrival is all or nothing. The whole pending reply counts once the deadline-clamped time has
  // passed replyReadyAt, and nothing counts before.
  auto arrived = [&] {
    return std::min(Clock::now(), deadline) >= d->replyReadyAt ? d->instrument->PendingReply() : 0;
  };
  // There are at most two waits: first until the reply is due (or the deadline), then until the
  // deadline if still too little has arrived. For example, wanting 10 with 4 pending waits out the
  // timeout and then takes 4. After each wait the handle is checked again, since the device may
  // have been closed or unplugged meanwhile.
  for (Clock::time_point until : {std::min(d->replyReadyAt, deadline), deadline}) {
    if (arrived() >= wanted) break;
    lock.unlock();
    std::this_thread::sleep_until(until);
    lock.lock();
    if (FtStatus status = Usable(handle, d); status != kFtOk) return status;
  }
  const std::size_t n = d->instrument->TakeReply(static_cast<uint8_t*>(buffer),
                                                 std::min<std::size_t>(wanted, arrived()));
  *read = static_cast<FtDword>(n);
  // Reading also costs link time for the bytes taken, and that time is slept without holding the
  // lock.
  const Clock::duration busy = ByteTime(n, d->setup.linkRate);
  lock.unlock();
  std::this_thread::sleep_for(busy);
  return kFtOk;
}

// The offset is ignored; every word reads as erased.
FtStatus SimulatedDriver::ReadEe(FtHandle handle, FtDword, uint16_t* value) {
  std::lock_guard lock(mutex_);
  Device* d = nullptr;
  if (FtStatus status = Usable(handle, d); status != kFtOk) return status;
  if (value == nullptr) return kFtInvalidParameter;
  *value = 0xFFFF;  // an erased EEPROM word
  return kFtOk;
}

FtStatus SimulatedDriver::EeRead(FtHandle handle, void*) {
  std::lock_guard lock(mutex_);
  // The program record's layout belongs to the driver; the simulated bridge does not have one.
  return Open(handle) ? kFtOtherError : kFtInvalidHandle;
}

FtStatus SimulatedDriver::EeUaSize(FtHandle handle, FtDword* size) {
  std::lock_guard lock(mutex_);
  Device* d = nullptr;
  if (FtStatus status = Usable(handle, d); status != kFtOk) return status;
  if (size == nullptr) return kFtInvalidParameter;
  *size = d->setup.userAreaSize;
  return kFtOk;
}

FtStatus SimulatedDriver::EeUaWrite(FtHandle handle, const uint8_t* data, FtDword length) {
  std::lock_guard lock(mutex_);
  Device* d = nullptr;
  if (FtStatus status = Usable(handle, d); status != kFtOk) return status;
  // Requests larger than the configured user area are refused. The copy is further limited to the
  // instrument's own area size.
  if (data == nullptr || length > d->setup.userAreaSize) return kFtInvalidParameter;
  if (d->instrument) {
    auto& area = d->instrument->UserArea();
    std::copy_n(data, std::min<std::size_t>(length, area.size()), area.begin());
  }
  return kFtOk;
}

FtStatus SimulatedDriver::EeUaRead(FtHandle handle, uint8_t* data, FtDword length, FtDword* read) {
  std::lock_guard lock(mutex_);
  Device* d = nullptr;
  if (FtStatus status = Usable(handle, d); status != kFtOk) return status;
  if (data == nullptr || read == nullptr) return kFtInvalidParameter;
  // A user area smaller than asked for gives what it has.
  const std::size_t n = std::min<std::size_t>(length, d->setup.userAreaSize);
  // A bridge without an instrument reads as zero bytes, but they still count toward *read.
  CalibrationRecord::Bytes empty = {};
  const auto& area = d->instrument ? d->instrument->UserArea() : empty;
  std::copy_n(area.begin(), std::min(n, area.size()), data);
  *read = static_cast<FtDword>(n);
  Trace(*d, "user-area " + Number(*read));
  return kFtOk;
}

// Finds the device by serial whether or not it is attached. Returns null when there is no such
// device or when it is a bare bridge.
SimulatedQdm359* SimulatedDriver::Instrument(std::string_view serial) {
  std::lock_guard lock(mutex_);
  for (auto& d : devices_) {
    if (d->setup.serial == serial) return d->instrument.get();
  }
  return nullptr;
}

void SimulatedDriver::SetAttached(std::string_view serial, bool attached) {
  std::lock_guard lock(mutex_);
  for (auto& d : devices_) {
    if (d->setup.serial == serial) d->setup.attached = attached;
  }
}

// Devices missing from the new list are unplugged, not removed. Matching serials get the new setup
// and unknown serials are added. Every Device stays in devices_, so open handles keep pointing at
// live records, and an unplugged one then gets I/O errors from Usable.
void SimulatedDriver::Reconfigure(const std::vector<SimulatedDeviceSetup>& devices) {
  std::lock_guard lock(mutex_);
  for (auto& d : devices_) {
    const bool named = std::any_of(devices.begin(), devices.end(), [&](const auto& setup) {
      return setup.serial == d->setup.serial;
    });
    if (!named) d->setup.attached = false;
  }
  for (const SimulatedDeviceSetup& setup : devices) {
    auto it = std::find_if(devices_.begin(), devices_.end(),
                           [&](const auto& d) { return d->setup.serial == setup.serial; });
    if (it == devices_.end()) {
      devices_.push_back(MakeDevice(setup));
    } else if (setup.IsInstrument() == (*it)->setup.IsInstrument()) {
      ApplySetup(**it, setup);
    } else {
      // Another kind of device behind the same serial number: the old one is pulled out
      // and forgotten, the new one plugged in.
      (*it)->setup.attached = false;
      (*it)->setup.serial.clear();
      devices_.push_back(MakeDevice(setup));
    }
  }
}

namespace {

// Only one driver can be served at a time; a later SimulatedDriverEntryPoints call points every
// entry point at the new driver.
SimulatedDriver* g_driver = nullptr;

}  // namespace

DriverEntryPoints SimulatedDriverEntryPoints(SimulatedDriver& driver) {
  g_driver = &driver;
  DriverEntryPoints e;
  // Captureless lambdas convert to plain function pointers, which is why they reach the driver
  // through g_driver instead of a capture.
  e.listDevices = [](void* a, void* b, FtDword f) { return g_driver->ListDevices(a, b, f); };
  e.openEx = [](void* a, FtDword f, FtHandle* h) { return g_driver->OpenEx(a, f, h); };
  e.setVidPid = [](FtDword v, FtDword p) { return g_driver->SetVidPid(v, p); };
  e.close = [](FtHandle h) { return g_driver->Close(h); };
  e.resetDevice = [](FtHandle h) { return g_driver->ResetDevice(h); };
  e.purge = [](FtHandle h, FtDword m) { return g_driver->Purge(h, m); };
  e.setTimeouts = [](FtHandle h, FtDword r, FtDword w) { return g_driver->SetTimeouts(h, r, w); };
  e.write = [](FtHandle h, void* b, FtDword n, FtDword* w) { return g_driver->Write(h, b, n, w); };
  e.read = [](FtHandle h, void* b, FtDword n, FtDword* r) { return g_driver->Read(h, b, n, r); };
  e.readEe = [](FtHandle h, FtDword o, uint16_t* v) { return g_driver->ReadEe(h, o, v); };
  e.eeRead = [](FtHandle h, void* p) { return g_driver->EeRead(h, p); };
  e.eeUaSize = [](FtHandle h, FtDword* s) { return g_driver->EeUaSize(h, s); };
  e.eeUaWrite = [](FtHandle h, uint8_t* d, FtDword n) { return g_driver->EeUaWrite(h, d, n); };
  e.eeUaRead = [](FtHandle h, uint8_t* d, FtDword n, FtDword* r) {
    return g_driver->EeUaRead(h, d, n, r);
  };
  return e;
}

}  // namespace zel
