#include "BridgeEeprom.h"

#include <algorithm>

namespace zel::testing_support {

namespace {

void PutWord(BridgeEepromImage& image, std::size_t at, uint16_t word) {
  image[at] = static_cast<uint8_t>(word & 0xFF);
  image[at + 1] = static_cast<uint8_t>(word >> 8);
}

// The bridge maker's checksum: every word before 0x7E folded into 0xAAAA by xor and a rotate.
uint16_t Checksum(const BridgeEepromImage& image) {
  uint16_t sum = 0xAAAA;
  for (std::size_t at = 0; at < 0x7E; at += 2) {
    sum ^= static_cast<uint16_t>(image[at] | image[at + 1] << 8);
    sum = static_cast<uint16_t>(sum << 1 | sum >> 15);
  }
  return sum;
}

}  // namespace

BridgeEepromImage MakeBridgeEeprom(const std::string& manufacturer, const std::string& description,
                                   const std::string& serial, uint16_t vendorId, uint16_t productId,
                                   std::span<const uint8_t> userArea) {
  BridgeEepromImage image = {};
  PutWord(image, 0x00, 0x4000);  // no remote wake-up, high-current I/O off
  PutWord(image, 0x02, vendorId);
  PutWord(image, 0x04, productId);
  PutWord(image, 0x06, 0x0600);  // bcdDevice of the FT232R
  image[0x08] = 0xA0;            // bus powered, remote wake-up
  image[0x09] = 0x2D;            // 90 mA
  PutWord(image, 0x0C, 0x0200);  // USB 2.0
  std::size_t at = 0x18;
  // The three strings share 48 characters; a description too long for them is cut.
  std::string kept[] = {manufacturer.substr(0, 48), description, serial.substr(0, 48)};
  const std::size_t others = std::min<std::size_t>(48, kept[0].size() + kept[2].size());
  kept[1] = kept[1].substr(0, 48 - others);
  if (kept[0].size() + kept[1].size() + kept[2].size() > 48) kept[2].resize(48 - kept[0].size());
  for (std::size_t i = 0; i < 3; ++i) {
    const std::string& text = kept[i];
    const auto length = static_cast<uint8_t>(2 + 2 * text.size());
    image[0x0E + 2 * i] = static_cast<uint8_t>(0x80 | at);
    image[0x0F + 2 * i] = length;
    image[at] = length;
    image[at + 1] = 0x03;  // string descriptor
    for (std::size_t c = 0; c < text.size(); ++c) PutWord(image, at + 2 + 2 * c, uint8_t(text[c]));
    at += length;
  }
  const std::size_t room = at < 0x7E ? 0x7E - at : 0;
  std::copy_n(userArea.begin(), std::min(room, userArea.size()), image.begin() + at);
  PutWord(image, 0x7E, Checksum(image));
  return image;
}

}  // namespace zel::testing_support
