#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace zel::testing_support {

// The 128-byte EEPROM image of an FT232R-style bridge as the bridge maker's tools write it:
// the header words (ids, power, string pointers with bit 7 set and their lengths), the
// manufacturer, description and serial-number string descriptors packed from 0x18, the user
// area right behind them (its first bytes given, the rest zero) and the checksum word at 0x7E.
// Strings longer than the 48 characters the three may hold together are cut to fit.
using BridgeEepromImage = std::array<uint8_t, 128>;

BridgeEepromImage MakeBridgeEeprom(const std::string& manufacturer, const std::string& description,
                                   const std::string& serial, uint16_t vendorId, uint16_t productId,
                                   std::span<const uint8_t> userArea);

}  // namespace zel::testing_support
