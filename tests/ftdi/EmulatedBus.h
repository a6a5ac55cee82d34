#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "simulator/SimulatedQdm359.h"
#include "simulator/SimulatorConfig.h"

typedef struct _UMockdevTestbed UMockdevTestbed;
typedef struct _UMockdevIoctlBase UMockdevIoctlBase;
typedef struct _UMockdevIoctlClient UMockdevIoctlClient;

namespace zel::testing_support {

// A USB bus of FT232R-style bridges, each with a simulated QDM-359 behind it, emulated at the
// level of the kernel's usbfs through umockdev: /sys and /dev/bus/usb are faked by umockdev's
// preload library (this program and the children started with Environment() must run with it
// preloaded), and every usbfs ioctl of those processes is answered here. The bridge answers
// string descriptors, its vendor requests (reset, purge, baud rate, latency, EEPROM words) and
// bulk transfers: OUT bytes go to the instrument, IN transfers return packets of at most 64
// bytes, each led by two modem-status bytes, a packet of the status bytes alone after the
// latency timer when nothing is queued.
//
// The devices are those of the simulator's configuration: the instrument's own settings and
// faults apply unchanged; of the driver's, attached, usb-id, fail-serial (the string request
// stalls), fail-open (the interface is busy), link-rate and reply-delay (OUT transfers move at
// that rate, replies arrive that late), short-write (that OUT transfer since the interface was
// claimed takes half its bytes and then no more) and short-read (that reply since the claim
// loses its last byte) are emulated. The instruments' trace lines go to `trace`, prefixed
// with the serial number, as the simulator library writes them.
class EmulatedBus {
 public:
  using TraceSink = std::function<void(const std::string& line)>;
  using Clock = std::chrono::steady_clock;

  explicit EmulatedBus(const std::vector<SimulatedDeviceSetup>& devices, TraceSink trace = {});
  ~EmulatedBus();
  EmulatedBus(const EmulatedBus&) = delete;
  EmulatedBus& operator=(const EmulatedBus&) = delete;

  // The instrument behind the bridge with this serial number; null for none.
  SimulatedQdm359* Instrument(std::string_view serial);
  // Unplugs a bridge: it leaves /sys and /dev, and every transfer on it fails with ENODEV.
  void Unplug(std::string_view serial);
  // The device node's permissions, to emulate a node this user may not open.
  void SetNodeMode(std::string_view serial, unsigned mode);
  // The bytes of the bridge's EEPROM, to be changed before the first read.
  std::vector<uint8_t>* Eeprom(std::string_view serial);
  // What a child process needs in its environment to see this bus.
  std::vector<std::string> Environment() const;
  // How long the bridge holds an IN transfer with nothing to send (its latency timer).
  static constexpr std::chrono::milliseconds kLatency{16};

 private:
  struct Device;
  struct Urb;
  static int HandleIoctl(UMockdevIoctlBase* handler, UMockdevIoctlClient* client, void* self);
  bool Ioctl(UMockdevIoctlClient* client);
  Device* DeviceOf(UMockdevIoctlClient* client);
  void Submit(Device& device, UMockdevIoctlClient* client);
  void Reap(Device& device, UMockdevIoctlClient* client);
  void Discard(Device& device, UMockdevIoctlClient* client);
  void Control(Device& device, Urb& urb);
  void Progress(Device& device, Urb& urb, Clock::time_point now);

  UMockdevTestbed* testbed_ = nullptr;
  UMockdevIoctlBase* handler_ = nullptr;
  TraceSink trace_;
  std::mutex mutex_;
  std::vector<std::unique_ptr<Device>> devices_;
};

}  // namespace zel::testing_support
