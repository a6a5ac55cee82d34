#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "instrument/DriverApi.h"
#include "simulator/SimulatedQdm359.h"
#include "simulator/SimulatorConfig.h"

namespace zel {

// The driver library's behaviour over a simulated USB bus: the thirteen entry points as member
// functions, answering as the driver does for the devices of the configuration. Handles are
// the addresses of the devices' bus entries. Every call into an instrument is traced, each line
// prefixed with the device's serial number; the driver adds its own lines:
//   open, close, reset, purge, timeouts 1000 3000, user-area 52,
//   short-write 3 of 6, short-read 5 of 6     (injected faults)
//   write-timeout 300 of 524288               (a timed link too slow for the write timeout)
// Calls may come from several threads; a call that takes time on a timed link (link-rate,
// reply-delay) waits without holding up calls on other devices or threads.
class SimulatedDriver {
 public:
  using TraceSink = std::function<void(const std::string& line)>;

  explicit SimulatedDriver(const std::vector<SimulatedDeviceSetup>& devices, TraceSink trace = {});
  ~SimulatedDriver();

  FtStatus ListDevices(void* arg1, void* arg2, FtDword flags);
  FtStatus OpenEx(void* arg, FtDword flags, FtHandle* handle);
  FtStatus Close(FtHandle handle);
  FtStatus ResetDevice(FtHandle handle);
  FtStatus Purge(FtHandle handle, FtDword mask);
  FtStatus SetTimeouts(FtHandle handle, FtDword readTimeout, FtDword writeTimeout);
  FtStatus Write(FtHandle handle, const void* buffer, FtDword length, FtDword* written);
  FtStatus Read(FtHandle handle, void* buffer, FtDword length, FtDword* read);
  FtStatus ReadEe(FtHandle handle, FtDword offset, uint16_t* value);
  FtStatus EeRead(FtHandle handle, void* programData);
  FtStatus EeUaSize(FtHandle handle, FtDword* size);
  FtStatus EeUaWrite(FtHandle handle, const uint8_t* data, FtDword length);
  FtStatus EeUaRead(FtHandle handle, uint8_t* data, FtDword length, FtDword* read);
  // As the Linux driver: a device with other than the bridge's default ids is listed and
  // opened only once it was told them.
  FtStatus SetVidPid(FtDword vendorId, FtDword productId);

  // The instrument behind the device with this serial number; null for none or a foreign device.
  SimulatedQdm359* Instrument(std::string_view serial);
  // Plugs a device in or out; calls on an open handle of an unplugged device fail.
  void SetAttached(std::string_view serial, bool attached);
  // Takes a new configuration while the bus is in use: devices are matched by serial number
  // and keep their open handles, registers and waveform; a device the configuration no longer
  // names is unplugged, a new one is plugged in.
  void Reconfigure(const std::vector<SimulatedDeviceSetup>& devices);

 private:
  struct Device;
  std::unique_ptr<Device> MakeDevice(const SimulatedDeviceSetup& setup);
  void ApplySetup(Device& device, const SimulatedDeviceSetup& setup);
  // Attached, and with ids the driver lists.
  bool Listed(const Device& device) const;
  Device* Attached(FtDword index);
  Device* Open(FtHandle handle);
  // The open device of this handle, if it is still plugged in; else the driver's status.
  FtStatus Usable(FtHandle handle, Device*& device);
  void Trace(const Device& device, const std::string& line) const;

  // Devices are never removed, so a handle stays a valid address while a call waits unlocked.
  std::vector<std::unique_ptr<Device>> devices_;
  TraceSink trace_;
  std::mutex mutex_;
  FtDword toldVendorId_ = kDefaultUsbVendorId;
  FtDword toldProductId_ = kDefaultUsbProductId;
};

// A table of plain functions forwarding to `driver`, for binding the simulated bus in-process
// (DriverLibrary::InProcess) without a library file. One driver at a time: the table forwards to
// whichever driver was passed last.
DriverEntryPoints SimulatedDriverEntryPoints(SimulatedDriver& driver);

}  // namespace zel
