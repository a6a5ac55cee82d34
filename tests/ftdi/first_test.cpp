/*
 * Smoke test: one default simulated instrument on the emulated bus is bound through the device
 * library, listed, opened, sent one six-byte frame whose reply is checked, and read for its user
 * area.
 */
#include <gtest/gtest.h>

#include "EmulatedBus.h"
#include "instrument/DeviceLibrary.h"
#include "instrument/UsbLink.h"

namespace zel {
TEST(Probe, ListsAndOpens) {
  testing_support::EmulatedBus bus({SimulatedDeviceSetup()});
  setenv(kDeviceLibraryVariable, ZELFTDI_LIBRARY, 0);
  ASSERT_TRUE(LoadDeviceLibrary());
  char slot[10] = {};
  // The null pointer ends the slot list, so ListInstruments may fill only the one slot.
  char* slots[] = {slot, nullptr};
  uint32_t count = 0;
  EXPECT_EQ(ListInstruments(slots, &count), 0u);
  EXPECT_EQ(count, 1u);
  EXPECT_STREQ(slot, "QD000001");
  DeviceHandle h = nullptr;
  ASSERT_EQ(OpenInstrument("QD000001", &h), 0u);
  uint8_t frame[6] = {0xB4, 0, 1, 0, 0, 0x4B}, reply[6] = {};
  EXPECT_EQ(Transact(h, frame, 6, reply, 6), 0u);
  EXPECT_EQ(reply[0], 0xB4);
  uint8_t area[52];
  EXPECT_EQ(ReadUserArea(h, area), 0u);
  CloseInstrument(h);
  FreeDeviceLibrary();
}
}  // namespace zel
