#include "ftdi/UserArea.h"

namespace zel {

namespace {

constexpr std::size_t kStringsOffset = 0x18;
constexpr std::size_t kSerialPointer = 0x12;
// The pointer and length bytes of manufacturer, description and serial number.
constexpr std::size_t kStringLengths[] = {0x0F, 0x11, 0x13};
// All three strings together may hold this many characters at most.
constexpr std::size_t kStringCharacters = 48;

}  // namespace

UserAreaSpan LocateUserArea(std::span<const uint8_t> image) {
  if (image.size() < kBridgeEepromBytes) return {};
  std::size_t characters = 0;
  for (std::size_t at : kStringLengths) {
    // A descriptor is its length byte, its type byte and two bytes per character.
    const std::size_t length = image[at];
    if (length < 2 || length % 2 != 0) return {};
    characters += (length - 2) / 2;
  }
  if (characters > kStringCharacters) return {};
  const std::size_t offset = (image[kSerialPointer] & 0x7F) + image[kSerialPointer + 1];
  const std::size_t size = (kStringCharacters - characters) * 2;
  if (offset < kStringsOffset || offset + size > kBridgeChecksumOffset) return {};
  return {offset, size};
}

}  // namespace zel
