#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace zel {

// Where the bridge keeps its user area in the EEPROM image of an FT232R-style bridge. The
// three string descriptors (manufacturer, description, serial number) are packed from 0x18 on;
// each is addressed by a pointer byte (with bit 7 set) and a length byte in the header, at
// 0x0E/0x0F, 0x10/0x11 and 0x12/0x13. The user area starts right after the serial-number
// descriptor and fills the room up to the checksum word at 0x7E: (48 - characters of all
// three strings) words. An image whose strings do not add up gives an empty area.
struct UserAreaSpan {
  std::size_t offset = 0;
  std::size_t size = 0;
};

inline constexpr std::size_t kBridgeEepromBytes = 128;
inline constexpr std::size_t kBridgeChecksumOffset = 0x7E;

UserAreaSpan LocateUserArea(std::span<const uint8_t> image);

}  // namespace zel
