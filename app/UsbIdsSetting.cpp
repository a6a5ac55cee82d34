/*
 * Reads the instrument's USB vendor and product ids from the profile as hex text, giving nothing
 * unless both parse.
 */
#include "app/UsbIdsSetting.h"

#include <charconv>
#include <string>

namespace zel {
namespace {

std::optional<uint16_t> HexId(std::string text) {
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text.erase(0, 2);
  if (text.empty() || text.size() > 4) return std::nullopt;
  uint16_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  // from_chars stops at the first non-hex byte, so "12G4" or a bare "0x" fails the end check
  // instead of reading a prefix.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<UsbIds> ReadUsbIds(const IniFile& profile) {
  const auto vendor = HexId(profile.ReadString("QDM-359", "VID"));
  const auto product = HexId(profile.ReadString("QDM-359", "PID"));
  if (!vendor || !product) return std::nullopt;
  return UsbIds{*vendor, *product};
}

}  // namespace zel
