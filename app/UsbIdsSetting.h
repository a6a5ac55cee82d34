#pragma once

#include <cstdint>
#include <optional>

#include "base/IniFile.h"

namespace zel {

// An instrument whose USB bridge carries its own vendor and product id: "VID" and "PID" in
// section "QDM-359", four hex digits each ("VID=0403", "PID=6015"; a "0x" in front is
// allowed). The Linux driver lists such a device only once it has been told the ids.
struct UsbIds {
  uint16_t vendor = 0;
  uint16_t product = 0;
};

// Both keys set and readable; nullopt otherwise (then only the default ids are listed).
std::optional<UsbIds> ReadUsbIds(const IniFile& profile);

}  // namespace zel
