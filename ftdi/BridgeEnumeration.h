#pragma once

#include <libftdi1/ftdi.h>

#include <string>
#include <vector>

#include "instrument/DriverApi.h"

namespace zel {

// The bridges attached when it was made, with the strings the driver reports for them: the
// bridge maker's default ids and one more pair of ids, found through one libftdi context.
// The USB devices stay referenced (and so usable for opening in that context) while it lives.
class BridgeEnumeration {
 public:
  struct Bridge {
    libusb_device* device = nullptr;
    std::string node;  // /dev/bus/usb/BBB/DDD
    std::string description;
    std::string serial;
    FtStatus descriptionStatus = kFtOk;  // non-zero: the string could not be read
    FtStatus serialStatus = kFtOk;
    bool accessDenied = false;  // the device node could not be opened for lack of permission
  };

  BridgeEnumeration(ftdi_context* context, uint16_t vendorId, uint16_t productId);
  ~BridgeEnumeration();
  BridgeEnumeration(const BridgeEnumeration&) = delete;
  BridgeEnumeration& operator=(const BridgeEnumeration&) = delete;

  const std::vector<Bridge>& Bridges() const { return bridges_; }

 private:
  void Add(libusb_device* device);

  std::vector<ftdi_device_list*> lists_;
  std::vector<Bridge> bridges_;
};

}  // namespace zel
