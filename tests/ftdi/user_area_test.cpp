// Where the user area lies in bridge EEPROM images whose strings differ in length, and that a
// record read from anywhere else is refused by its own checksum.
#include <gtest/gtest.h>

#include <span>

#include "BridgeEeprom.h"
#include "ftdi/UserArea.h"
#include "instrument/Calibration.h"
#include "simulator/SimulatorConfig.h"

namespace zel {
namespace {

using testing_support::MakeBridgeEeprom;

struct AreaCase {
  const char* manufacturer;
  const char* description;
  const char* serial;
  std::size_t offset;  // 0x18 + the three descriptors, 2 + 2 × characters bytes each
  std::size_t size;    // (48 - characters) × 2
};

TEST(UserArea, StartsAfterTheSerialNumberAndFillsTheRoomToTheChecksum) {
  const AreaCase cases[] = {
      {"FTDI", "QDM-359", "QD000001", 0x18 + 10 + 16 + 18, 58},
      {"FTDI", "QDM-359", "A", 0x18 + 10 + 16 + 4, 72},
      {"Quantum Devices Manufacturing", "QDM-359", "QD0001", 0x18 + 60 + 16 + 14, 12},
      {"", "", "", 0x18 + 6, 96},
  };
  const CalibrationRecord::Bytes record = DefaultCalibrationRecord().ToBytes();
  for (const AreaCase& c : cases) {
    SCOPED_TRACE(c.manufacturer + std::string("/") + c.serial);
    const auto image = MakeBridgeEeprom(c.manufacturer, c.description, c.serial, 0x0403, 0x6001,
                                        std::span<const uint8_t>(record.data(), record.size()));
    const UserAreaSpan area = LocateUserArea(image);
    EXPECT_EQ(area.offset, c.offset);
    EXPECT_EQ(area.size, c.size);
    EXPECT_EQ(area.offset + area.size, kBridgeChecksumOffset);
    if (area.size >= record.size()) {
      EXPECT_TRUE(std::equal(record.begin(), record.end(), image.begin() + area.offset));
    }
  }
}

TEST(UserArea, ARecordReadAtAnyOtherOffsetFailsItsChecksum) {
  const CalibrationRecord::Bytes record = DefaultCalibrationRecord().ToBytes();
  const auto image = MakeBridgeEeprom("FTDI", "QDM-359", "QD000001", 0x0403, 0x6001,
                                      std::span<const uint8_t>(record.data(), record.size()));
  const UserAreaSpan area = LocateUserArea(image);
  auto linesAt = [&](std::size_t offset) {
    CalibrationRecord::Bytes read = {};
    std::copy_n(image.begin() + offset, read.size(), read.begin());
    CalibrationLine line0, line1;
    return CalibrationLines(read, line0, line1);
  };
  EXPECT_EQ(linesAt(area.offset), LinkOk);
  // One word off either way: right after the serial's descriptor header, or its last character.
  for (std::size_t wrong : {area.offset - 2, area.offset + 2, area.offset - 18}) {
    SCOPED_TRACE(wrong);
    EXPECT_EQ(linesAt(wrong), LinkBadUserArea);
  }
}

TEST(UserArea, AnImageWhoseStringsDoNotAddUpHasNone) {
  auto image = MakeBridgeEeprom("FTDI", "QDM-359", "QD000001", 0x0403, 0x6001, {});
  auto blank = image;
  blank.fill(0xFF);  // an erased EEPROM
  auto odd = image;
  odd[0x13] = 17;  // a descriptor length no string has
  auto shortImage = std::span<const uint8_t>(image.data(), 64);
  for (auto bad : {std::span<const uint8_t>(blank), std::span<const uint8_t>(odd), shortImage}) {
    EXPECT_EQ(LocateUserArea(bad).size, 0u);
  }
}

}  // namespace
}  // namespace zel
