#include "ftdi/BridgeEnumeration.h"

#include <libusb.h>

#include <algorithm>
#include <cstdio>

namespace zel {

namespace {

// Longer than any string a USB descriptor can carry (126 characters).
constexpr int kStringBytes = 256;

FtStatus ReadString(libusb_device_handle* handle, uint8_t index, std::string& out) {
  if (index == 0) return kFtOtherError;
  unsigned char text[kStringBytes];
  const int n = libusb_get_string_descriptor_ascii(handle, index, text, sizeof text);
  if (n < 0) return n == LIBUSB_ERROR_NO_DEVICE ? kFtDeviceNotFound : kFtIoError;
  out.assign(reinterpret_cast<const char*>(text), static_cast<std::size_t>(n));
  return kFtOk;
}

}  // namespace

BridgeEnumeration::BridgeEnumeration(ftdi_context* context, uint16_t vendorId, uint16_t productId) {
  // Vendor and product 0 stand for every id the bridge maker ships its bridges with.
  const std::pair<uint16_t, uint16_t> ids[] = {{0, 0}, {vendorId, productId}};
  // A device found under both is the same libusb device, and listed once.
  for (auto [vendor, product] : ids) {
    ftdi_device_list* list = nullptr;
    if (ftdi_usb_find_all(context, &list, vendor, product) < 0) continue;
    lists_.push_back(list);
    for (ftdi_device_list* item = list; item != nullptr; item = item->next) Add(item->dev);
  }
  // libusb gives no order of its own (it differs from call to call); bus and address give one
  // that stays as long as the devices stay plugged in, the longest plugged in first.
  std::stable_sort(bridges_.begin(), bridges_.end(),
                   [](const Bridge& a, const Bridge& b) { return a.node < b.node; });
}

BridgeEnumeration::~BridgeEnumeration() {
  for (ftdi_device_list* list : lists_) ftdi_list_free(&list);
}

void BridgeEnumeration::Add(libusb_device* device) {
  const bool known = std::any_of(bridges_.begin(), bridges_.end(),
                                 [&](const Bridge& b) { return b.device == device; });
  if (known) return;
  Bridge bridge;
  bridge.device = device;
  char node[32];
  std::snprintf(node, sizeof node, "/dev/bus/usb/%03u/%03u", libusb_get_bus_number(device),
                libusb_get_device_address(device));
  bridge.node = node;
  libusb_device_descriptor descriptor;
  libusb_device_handle* handle = nullptr;
  const int opened = libusb_get_device_descriptor(device, &descriptor) == 0
                         ? libusb_open(device, &handle)
                         : LIBUSB_ERROR_OTHER;
  if (opened != 0) {
    bridge.accessDenied = opened == LIBUSB_ERROR_ACCESS;
    bridge.descriptionStatus = bridge.serialStatus =
        opened == LIBUSB_ERROR_ACCESS ? kFtDeviceNotOpened : kFtIoError;
  } else {
    bridge.descriptionStatus = ReadString(handle, descriptor.iProduct, bridge.description);
    bridge.serialStatus = ReadString(handle, descriptor.iSerialNumber, bridge.serial);
    libusb_close(handle);
  }
  bridges_.push_back(std::move(bridge));
}

}  // namespace zel
