/*
 * Emulates a USB bus of FT232R-style bridges for a program run under umockdev. Each
 * SimulatedDeviceSetup becomes a node on bus 1 with a sysfs record, descriptors and an EEPROM
 * image. A device may also get a SimulatedQdm359 instrument behind its bridge. Every usbdevfs
 * ioctl from the preloaded client arrives through HandleIoctl in Ioctl, under mutex_, which also
 * guards lookups and Unplug. Control transfers finish at submit. Bulk OUT bytes are fed to the
 * instrument at the configured link rate, and bulk IN URBs are filled from its pending reply in
 * 64-byte packets, each led by two modem-status bytes. Reap advances every queued URB and hands
 * back the first complete one. Discard ends a pending one early.
 */
#include "EmulatedBus.h"

#include <errno.h>
#include <linux/ioctl.h>
#include <linux/usbdevice_fs.h>
#include <umockdev.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <deque>

#include "BridgeEeprom.h"

namespace zel::testing_support {

namespace {

// These endpoint addresses match the descriptors below. Bit 7 marks the IN direction.
constexpr uint8_t kBulkIn = 0x81;
constexpr uint8_t kBulkOut = 0x02;
// Each IN packet starts with the two status bytes, so it carries at most 62 reply bytes.
constexpr int kPacketBytes = 64;
constexpr int kStatusBytes = 2;
// A control buffer starts with the 8-byte setup packet, and any data stage follows it.
constexpr int kSetupBytes = 8;
// What an idle FT232R reports in its two modem-status bytes.
constexpr uint8_t kModemStatus[kStatusBytes] = {0x01, 0x60};
// The same name is written into the EEPROM and returned as string descriptor 1.
constexpr const char* kManufacturer = "FTDI";

// Writes each byte as two lowercase hex digits, the form the "H: descriptors=" record takes.
std::string Hex(const std::vector<uint8_t>& bytes) {
  std::string text;
  char pair[3];
  for (uint8_t b : bytes) {
    std::snprintf(pair, sizeof pair, "%02x", b);
    text += pair;
  }
  return text;
}

// Device, configuration, interface and both bulk endpoints of a full-speed FT232R.
std::vector<uint8_t> Descriptors(uint16_t vendor, uint16_t product) {
  // Vendor and product are little-endian at bytes 8 to 11. The string indices 1, 2 and 3 match the
  // strings Control returns. The first 18 bytes are the device descriptor, and the remaining 9 + 9
  // + 7 + 7 = 32 bytes form the configuration bundle.
  return {0x12, 0x01, 0x00, 0x02, 0x00, 0x00, 0x00, 0x08, uint8_t(vendor), uint8_t(vendor >> 8),
          uint8_t(product), uint8_t(product >> 8), 0x00, 0x06, 0x01, 0x02, 0x03, 0x01,
          // configuration 1 of 32 bytes, one interface, bus powered, 90 mA
          0x09, 0x02, 0x20, 0x00, 0x01, 0x01, 0x00, 0xA0, 0x2D,
          // interface 0 with two endpoints, vendor class
          0x09, 0x04, 0x00, 0x00, 0x02, 0xFF, 0xFF, 0xFF, 0x02,
          // bulk IN 0x81 and bulk OUT 0x02, 64-byte packets
          0x07, 0x05, kBulkIn, 0x02, 0x40, 0x00, 0x00, 0x07, 0x05, kBulkOut, 0x02, 0x40, 0x00,
          0x00};
}

// Each char becomes a UTF-16LE unit with a zero high byte, so "FTDI" gives 2 + 2 × 4 = 10 bytes.
std::vector<uint8_t> StringDescriptor(const std::string& text) {
  std::vector<uint8_t> d = {static_cast<uint8_t>(2 + 2 * text.size()), 0x03};
  for (char c : text) {
    d.push_back(static_cast<uint8_t>(c));
    d.push_back(0);
  }
  return d;
}

}  // namespace

// The bus's record of one submitted usbdevfs_urb. It holds references to the client's urb struct
// and to its data buffer, and releases both when destroyed.
struct EmulatedBus::Urb {
  UMockdevIoctlData* urb = nullptr;
  UMockdevIoctlData* buffer = nullptr;
  uint8_t type = 0;
  uint8_t endpoint = 0;
  int length = 0;
  // IN URBs use this time to decide when the latency timer has run out.
  Clock::time_point submitted;
  Clock::time_point start;  // OUT: when its bytes begin to move on a rated link
  int fed = 0;              // OUT: bytes handed to the instrument so far
  int limit = 0;            // OUT: bytes the bridge takes at most (short-write)
  // Reap copies complete, status and actual into the client's struct.
  bool complete = false;
  int status = 0;
  int actual = 0;

  // The buffer was resolved from urb, so it is released first.
  ~Urb() {
    if (buffer != nullptr) umockdev_ioctl_data_unref(buffer);
    if (urb != nullptr) umockdev_ioctl_data_unref(urb);
  }
};

// The state of one emulated device. It is kept even when the device is not attached, so lookups by
// serial still find it.
struct EmulatedBus::Device {
  SimulatedDeviceSetup setup;
  std::unique_ptr<SimulatedQdm359> instrument;
  std::string sysPath;
  std::string node;
  bool attached = true;
  std::vector<uint8_t> eeprom;
  std::deque<std::unique_ptr<Urb>> urbs;  // submitted and not yet reaped, in order
  uint32_t outTransfers = 0;              // since the interface was claimed
  uint64_t replyBytes = 0;                // reply bytes sent since then
  // Reply bytes become visible to IN URBs only from this time on.
  Clock::time_point replyReadyAt;
  // OUT URBs on a rated link move back to back. Each one starts no earlier than the previous one
  // ends.
  Clock::time_point linkBusyUntil;
};

// Devices are numbered from 2, so the first one is /dev/bus/usb/001/002 with the sysfs name 1-2.
// Only attached devices get an ioctl handler and a sysfs record.
EmulatedBus::EmulatedBus(const std::vector<SimulatedDeviceSetup>& devices, TraceSink trace)
    : trace_(std::move(trace)) {
  testbed_ = umockdev_testbed_new();
  handler_ = umockdev_ioctl_base_new();
  // The handler calls back with this, so the bus must stay alive until its destructor releases the
  // handler.
  g_signal_connect(handler_, "handle-ioctl", G_CALLBACK(&EmulatedBus::HandleIoctl), this);
  int number = 1;
  for (const SimulatedDeviceSetup& setup : devices) {
    ++number;  // address 1 is the root hub's
    auto device = std::make_unique<Device>();
    device->setup = setup;
    if (setup.IsInstrument()) {
      device->instrument =
          std::make_unique<SimulatedQdm359>(setup.calibration.ToBytes(), setup.firmwareVersion);
      device->instrument->SetFaults(setup.faults);
      device->instrument->SetPortIn(setup.portIn);
      device->instrument->SetTriggerSource(setup.trigger);
      // Instrument trace lines are sent through trace_ with the device's serial in front.
      if (trace_) {
        const std::string serial = setup.serial;
        device->instrument->SetTrace(
            [this, serial](const std::string& line) { trace_(serial + " " + line); });
      }
    }
    // The calibration bytes fill the EEPROM user area, cut to whatever room the strings leave.
    const auto record = setup.calibration.ToBytes();
    const BridgeEepromImage image =
        MakeBridgeEeprom(kManufacturer, setup.description, setup.serial, setup.vendorId,
                         setup.productId, std::span<const uint8_t>(record.data(), record.size()));
    device->eeprom.assign(image.begin(), image.end());
    char node[32], name[16];
    std::snprintf(node, sizeof node, "/dev/bus/usb/001/%03d", number);
    std::snprintf(name, sizeof name, "1-%d", number);
    device->node = node;
    device->sysPath = std::string("/sys/devices/usb1/") + name;
    device->attached = setup.attached;
    if (setup.attached) {
      umockdev_testbed_attach_ioctl(testbed_, node, handler_, nullptr);
      // node + 5 drops "/dev/", and node + 17 leaves the three-digit device number.
      const std::string record = std::string("P: /devices/usb1/") + name + "\nN: " + (node + 5) +
                                 "\nE: SUBSYSTEM=usb\nE: DEVTYPE=usb_device\nE: DRIVER=usb\n"
                                 "E: BUSNUM=001\nE: DEVNUM=" +
                                 (node + 17) + "\nE: DEVNAME=" + node +
                                 "\nA: busnum=1\\n\nA: devnum=" + std::to_string(number) +
                                 "\\n\nA: bConfigurationValue=1\\n\nA: speed=12\\n\n"
                                 "H: descriptors=" +
                                 Hex(Descriptors(setup.vendorId, setup.productId)) + "\n";
      umockdev_testbed_add_from_string(testbed_, record.c_str(), nullptr);
    }
    devices_.push_back(std::move(device));
  }
}

// Ioctl handlers are detached under the lock, and only after that are the handler and testbed
// released.
EmulatedBus::~EmulatedBus() {
  {
    std::lock_guard lock(mutex_);
    for (auto& d : devices_) {
      if (d->attached) umockdev_testbed_detach_ioctl(testbed_, d->node.c_str(), nullptr);
    }
  }
  g_object_unref(handler_);
  g_object_unref(testbed_);
}

// The process under test needs both variables so that its usbdevfs calls reach this testbed.
std::vector<std::string> EmulatedBus::Environment() const {
  return {"LD_PRELOAD=libumockdev-preload.so.0",
          std::string("UMOCKDEV_DIR=") + umockdev_testbed_get_root_dir(testbed_)};
}

// Returns nullptr when no device has this serial, or when that device has no instrument.
SimulatedQdm359* EmulatedBus::Instrument(std::string_view serial) {
  std::lock_guard lock(mutex_);
  for (auto& d : devices_) {
    if (d->setup.serial == serial) return d->instrument.get();
  }
  return nullptr;
}

std::vector<uint8_t>* EmulatedBus::Eeprom(std::string_view serial) {
  std::lock_guard lock(mutex_);
  for (auto& d : devices_) {
    if (d->setup.serial == serial) return &d->eeprom;
  }
  return nullptr;
}

// Marks every attached device with this serial as gone, sends a remove uevent and removes its
// sysfs device. Its queued URBs remain and can be reaped afterwards. Unplugging a device twice
// does nothing.
void EmulatedBus::Unplug(std::string_view serial) {
  std::lock_guard lock(mutex_);
  for (auto& d : devices_) {
    if (d->setup.serial != serial || !d->attached) continue;
    d->attached = false;
    umockdev_testbed_uevent(testbed_, d->sysPath.c_str(), "remove");
    umockdev_testbed_remove_device(testbed_, d->sysPath.c_str());
  }
}

// A static trampoline for the GObject signal. Returning false leaves the request unhandled.
int EmulatedBus::HandleIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, void* self) {
  return static_cast<EmulatedBus*>(self)->Ioctl(client);
}

// Compares the end of the client's devnode with each node, so a node path with any prefix still
// matches.
EmulatedBus::Device* EmulatedBus::DeviceOf(UMockdevIoctlClient* client) {
  const std::string node = umockdev_ioctl_client_get_devnode(client);
  for (auto& d : devices_) {
    if (node.size() >= d->node.size() &&
        node.compare(node.size() - d->node.size(), d->node.size(), d->node) == 0) {
      return d.get();
    }
  }
  return nullptr;
}

bool EmulatedBus::Ioctl(UMockdevIoctlClient* client) {
  std::lock_guard lock(mutex_);
  Device* device = DeviceOf(client);
  if (device == nullptr) return false;
  const unsigned long request = umockdev_ioctl_client_get_request(client);
  // After an unplug, only reaps are served, so the client can still collect its outstanding URBs.
  if (!device->attached && request != USBDEVFS_REAPURBNDELAY && request != USBDEVFS_REAPURB) {
    umockdev_ioctl_client_complete(client, -1, ENODEV);
    return true;
  }
  UMockdevIoctlData* arg = umockdev_ioctl_client_get_arg(client);
  switch (request) {
    case USBDEVFS_GET_CAPABILITIES: {
      UMockdevIoctlData* caps = umockdev_ioctl_data_resolve(arg, 0, sizeof(uint32_t), nullptr);
      const uint32_t value = USBDEVFS_CAP_BULK_SCATTER_GATHER | USBDEVFS_CAP_NO_PACKET_SIZE_LIM |
                             USBDEVFS_CAP_REAP_AFTER_DISCONNECT | USBDEVFS_CAP_ZERO_PACKET;
      std::memcpy(caps->data, &value, sizeof value);
      umockdev_ioctl_data_unref(caps);
      umockdev_ioctl_client_complete(client, 0, 0);
      return true;
    }
    // A setup whose openStatus is not kFtOk refuses the claim with EBUSY. A successful claim
    // resets the counters that the short-write and short-read faults count against.
    case USBDEVFS_CLAIMINTERFACE:
      if (device->setup.openStatus != kFtOk) {
        umockdev_ioctl_client_complete(client, -1, EBUSY);
        return true;
      }
      device->outTransfers = 0;
      device->replyBytes = 0;
      umockdev_ioctl_client_complete(client, 0, 0);
      return true;
    case USBDEVFS_RELEASEINTERFACE:
    case USBDEVFS_SETINTERFACE:
    case USBDEVFS_SETCONFIGURATION:
    case USBDEVFS_CLEAR_HALT:
    case USBDEVFS_RESET:
    case USBDEVFS_RESETEP:
      umockdev_ioctl_client_complete(client, 0, 0);
      return true;
    case USBDEVFS_GETDRIVER:
    case USBDEVFS_IOCTL:
      // No kernel driver is bound to the interface.
      umockdev_ioctl_client_complete(client, -1, ENODATA);
      return true;
    case USBDEVFS_SUBMITURB:
      Submit(*device, client);
      return true;
    case USBDEVFS_REAPURB:
    case USBDEVFS_REAPURBNDELAY:
      Reap(*device, client);
      return true;
    case USBDEVFS_DISCARDURB:
      Discard(*device, client);
      return true;
    // Any other request is left unhandled.
    default:
      return false;
  }
}

// A control URB completes at once but is still queued, so the client gets it through a reap like
// any other URB.
void EmulatedBus::Submit(Device& device, UMockdevIoctlClient* client) {
  UMockdevIoctlData* arg = umockdev_ioctl_client_get_arg(client);
  auto urb = std::make_unique<Urb>();
  urb->urb = umockdev_ioctl_data_resolve(arg, 0, sizeof(usbdevfs_urb), nullptr);
  const auto* u = reinterpret_cast<const usbdevfs_urb*>(urb->urb->data);
  urb->type = u->type;
  urb->endpoint = u->endpoint;
  urb->length = u->buffer_length;
  urb->buffer = umockdev_ioctl_data_resolve(urb->urb, offsetof(usbdevfs_urb, buffer),
                                            static_cast<gsize>(u->buffer_length), nullptr);
  const Clock::time_point now = Clock::now();
  urb->submitted = now;
  if (urb->type == USBDEVFS_URB_TYPE_CONTROL) {
    Control(device, *urb);
  } else if (urb->type == USBDEVFS_URB_TYPE_BULK && urb->endpoint == kBulkOut) {
    // Example: a 64-byte URB at a linkRate of 64000 occupies the link for 64 × 1000000 / 64000 =
    // 1000 µs after its start.
    urb->start = std::max(now, device.linkBusyUntil);
    if (device.setup.linkRate != 0) {
      device.linkBusyUntil =
          urb->start +
          std::chrono::microseconds(uint64_t(urb->length) * 1000000 / device.setup.linkRate);
    }
    urb->limit = urb->length;
    // On the shortWriteCall-th OUT transfer since the claim, only half the bytes are accepted. fed
    // then never reaches length, so this URB ends only through Discard or an unplug.
    if (++device.outTransfers == device.setup.shortWriteCall) urb->limit = urb->length / 2;
    Progress(device, *urb, now);
  } else if (urb->type != USBDEVFS_URB_TYPE_BULK || urb->endpoint != kBulkIn) {
    // Any other type or endpoint is refused and not queued, and dropping urb releases its
    // references.
    umockdev_ioctl_client_complete(client, -1, EINVAL);
    return;
  }
  // The queue keeps submission order, and Reap returns the first complete entry.
  device.urbs.push_back(std::move(urb));
  umockdev_ioctl_client_complete(client, 0, 0);
}

// The setup fields are little-endian. wanted is wLength, capped at the room left after the setup
// bytes.
void EmulatedBus::Control(Device& device, Urb& urb) {
  urb.complete = true;
  if (urb.length < kSetupBytes) {
    urb.status = -EINVAL;
    return;
  }
  uint8_t* setup = urb.buffer->data;
  const uint8_t type = setup[0], request = setup[1];
  const uint16_t value = static_cast<uint16_t>(setup[2] | setup[3] << 8);
  const uint16_t index = static_cast<uint16_t>(setup[4] | setup[5] << 8);
  const int wanted = std::min(setup[6] | setup[7] << 8, urb.length - kSetupBytes);
  std::vector<uint8_t> reply;
  bool stall = false;
  // String index 0 is the language list. The serial string is given only when serialStatus is
  // kFtOk, and any other index stalls.
  if (type == 0x80 && request == 6 && (value >> 8) == 3) {
    const uint8_t string = value & 0xFF;
    if (string == 0) {
      reply = {0x04, 0x03, 0x09, 0x04};  // US English only
    } else if (string == 1) {
      reply = StringDescriptor(kManufacturer);
    } else if (string == 2) {
      reply = StringDescriptor(device.setup.description);
    } else if (string == 3 && device.setup.serialStatus == kFtOk) {
      reply = StringDescriptor(device.setup.serial);
    } else {
      stall = true;
    }
  } else if (type == 0x80 && request == 6 && (value >> 8) <= 2) {
    const auto all = Descriptors(device.setup.vendorId, device.setup.productId);
    reply = (value >> 8) == 1 ? std::vector<uint8_t>(all.begin(), all.begin() + 18)
                              : std::vector<uint8_t>(all.begin() + 18, all.end());
  } else if (type == 0x40 && request == 0) {
    // Reset of the bridge (0) or a purge of its buffers (1, 2).
    if (device.instrument && value == 0) device.instrument->ResetLink();
    if (device.instrument && (value == 1 || value == 2)) device.instrument->PurgeLink();
  } else if (type == 0x40) {
    // Baud rate, data format, flow control, modem lines, latency timer, bit mode: taken.
  } else if (type == 0xC0 && request == 0x90) {
    // index is a word address, wrapped to the image size. 2 × index is even and under 128, so the
    // second byte always lies inside the image.
    const std::size_t at = (2u * index) % device.eeprom.size();
    reply = {device.eeprom[at], device.eeprom[at + 1]};
  } else if (type == 0xC0 && request == 0x0A) {
    reply = {static_cast<uint8_t>(kLatency.count())};
  } else if (type == 0xC0 && request == 0x05) {
    reply = {kModemStatus[0], kModemStatus[1]};
  } else {
    stall = true;
  }
  if (stall) {
    urb.status = -EPIPE;
    return;
  }
  // An IN request copies at most wanted reply bytes after the setup packet. An OUT request reports
  // all of its data stage as taken.
  if ((type & 0x80) != 0) {
    const int n = std::min<int>(wanted, static_cast<int>(reply.size()));
    std::memcpy(setup + kSetupBytes, reply.data(), static_cast<std::size_t>(n));
    urb.actual = n;
  } else {
    urb.actual = wanted;
  }
}

// Advances one URB to the state it has reached at the given time. Calling it again with a later
// time only adds what became due since.
void EmulatedBus::Progress(Device& device, Urb& urb, Clock::time_point now) {
  if (urb.complete) return;
  if (urb.endpoint == kBulkOut) {
    int allowed = urb.limit;
    if (device.setup.linkRate != 0) {
      const auto elapsed =
          std::chrono::duration_cast<std::chrono::microseconds>(now - urb.start).count();
      // Bytes due so far are the elapsed µs × rate / 1000000, capped at limit. For example, 30 µs
      // at 1000000 gives 30 bytes.
      allowed = elapsed <= 0 ? 0
                             : static_cast<int>(std::min<int64_t>(
                                   urb.limit, elapsed * int64_t{device.setup.linkRate} / 1000000));
    }
    // Only newly due bytes are fed. A growing pending reply schedules its visibility replyDelayMs
    // after now. Without an instrument the bytes are simply counted as fed.
    if (allowed > urb.fed) {
      if (device.instrument) {
        const std::size_t queued = device.instrument->PendingReply();
        device.instrument->Receive(urb.buffer->data + urb.fed,
                                   static_cast<std::size_t>(allowed - urb.fed));
        if (device.instrument->PendingReply() > queued) {
          device.replyReadyAt = now + std::chrono::milliseconds(device.setup.replyDelayMs);
        }
      }
      urb.fed = allowed;
    }
    if (urb.fed == urb.length) {
      urb.complete = true;
      urb.actual = urb.length;
    }
    return;
  }
  // Bulk IN: packets of queued reply bytes, or the status bytes alone after the latency timer.
  const std::size_t visible =
      device.instrument && now >= device.replyReadyAt ? device.instrument->PendingReply() : 0;
  // An IN URB waits until a reply is visible or the latency timer has run out. In the second case
  // it completes with the two status bytes alone.
  if (visible == 0 && now - urb.submitted < kLatency) return;
  uint8_t* out = urb.buffer->data;
  int at = 0;
  std::size_t left = visible;
  // Example with 100 reply bytes and a 512-byte buffer: the first packet is 2 + 62 bytes and the
  // second 2 + 38 bytes, after which the loop stops, so actual is 104.
  while (at + kStatusBytes <= urb.length) {
    std::memcpy(out + at, kModemStatus, kStatusBytes);
    int n = static_cast<int>(std::min<std::size_t>({left, std::size_t(kPacketBytes - kStatusBytes),
                                                    std::size_t(urb.length - at - kStatusBytes)}));
    int placed = 0;
    for (int i = 0; i < n; ++i) {
      uint8_t byte = 0;
      // This runs only when visible is above 0, and visible can only be above 0 when an instrument
      // exists.
      device.instrument->TakeReply(&byte, 1);
      --left;
      // replyBytes counts every reply byte since the claim. Byte shortReadCall × kFrameBytes − 1
      // is the last byte of that reply, and it is taken from the instrument but not placed.
      const uint64_t sent = device.replyBytes++;
      // The short-read fault: that reply (counted from 1) loses its last byte on the way.
      if (device.setup.shortReadCall != 0 &&
          sent == uint64_t{device.setup.shortReadCall} * kFrameBytes - 1) {
        continue;
      }
      out[at + kStatusBytes + placed++] = byte;
    }
    at += kStatusBytes + placed;
    // A packet with fewer than 62 reply bytes ends the transfer, so a dropped byte also ends it.
    if (placed < kPacketBytes - kStatusBytes || left == 0) break;
  }
  urb.complete = true;
  urb.actual = at;
}

// Every queued URB is advanced first. After an unplug, pending ones end with ENODEV and 0 bytes.
// Both reap requests return at once, with EAGAIN or ENODEV when nothing is complete.
void EmulatedBus::Reap(Device& device, UMockdevIoctlClient* client) {
  const Clock::time_point now = Clock::now();
  for (auto& urb : device.urbs) {
    if (!device.attached && !urb->complete) {
      urb->complete = true;
      urb->status = -ENODEV;
      urb->actual = 0;
    }
    Progress(device, *urb, now);
  }
  auto it = std::find_if(device.urbs.begin(), device.urbs.end(),
                         [](const auto& urb) { return urb->complete; });
  if (it == device.urbs.end()) {
    umockdev_ioctl_client_complete(client, -1, device.attached ? EAGAIN : ENODEV);
    return;
  }
  std::unique_ptr<Urb> urb = std::move(*it);
  device.urbs.erase(it);
  // The result is written into the client's own urb struct, and that struct's address is stored
  // where the caller's pointer argument points.
  auto* u = reinterpret_cast<usbdevfs_urb*>(urb->urb->data);
  u->status = urb->status;
  u->actual_length = urb->actual;
  UMockdevIoctlData* pointer =
      umockdev_ioctl_data_resolve(umockdev_ioctl_client_get_arg(client), 0, sizeof(void*), nullptr);
  umockdev_ioctl_data_set_ptr(pointer, 0, urb->urb);
  umockdev_ioctl_data_unref(pointer);
  umockdev_ioctl_client_complete(client, 0, 0);
}

// The argument holds the client's address of the URB, which is matched against each queued URB's
// client_addr. An unknown URB or one that is already complete gets EINVAL.
void EmulatedBus::Discard(Device& device, UMockdevIoctlClient* client) {
  UMockdevIoctlData* arg = umockdev_ioctl_client_get_arg(client);
  gulong address = 0;
  std::memcpy(&address, arg->data, sizeof address);
  auto it = std::find_if(device.urbs.begin(), device.urbs.end(),
                         [&](const auto& urb) { return urb->urb->client_addr == address; });
  if (it == device.urbs.end() || (*it)->complete) {
    umockdev_ioctl_client_complete(client, -1, EINVAL);
    return;
  }
  Urb& urb = **it;
  const Clock::time_point now = Clock::now();
  // Bytes due before the discard are fed first, so an OUT URB reports them as actual.
  Progress(device, urb, now);
  if (!urb.complete) {
    urb.complete = true;
    urb.status = -ENOENT;
    urb.actual = urb.endpoint == kBulkOut ? urb.fed : 0;
    // The cancelled OUT transfer frees the link, so the next OUT URB starts now rather than at the
    // planned end.
    if (urb.endpoint == kBulkOut) device.linkBusyUntil = now;
  }
  umockdev_ioctl_client_complete(client, 0, 0);
}

}  // namespace zel::testing_support
