// libzelftdi.so through libftdi1, libusb and the emulated bus: listing, opening, the whole-call
// deadlines of reads and writes, an unplugged bridge, and the calls that must never write.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>

#include "UsbBusFixture.h"
#include "ftdi/OpenFailure.h"
#include "instrument/Calibration.h"
#include "instrument/DeviceCommands.h"
#include "instrument/DriverLink.h"
#include "instrument/InstrumentList.h"
#include "simulator/SimulatedDriver.h"

namespace zel {
namespace {

using Clock = std::chrono::steady_clock;
using GetOpenFailureFn = FtStatus (*)(FtDword* reason, char* node, FtDword nodeBytes);

// One listing scenario: a simulator configuration, how many slots the caller offers, and the
// serials expected in those slots, in order.
struct ListCase {
  const char* name;
  const char* config;
  int slots;
  std::vector<std::string> serials;
};

TEST_F(UsbBusTest, ListsOnlyInstrumentsWithReadableSerialsIntoTheSlots) {
  // The last case expects ABCDEFGHI but not ABCDEFGHIJ, so a serial too long for a slot is left
  // out of the listing rather than cut to fit.
  const ListCase cases[] = {
      {"nothing attached", "[device]\nattached = no\n", 4, {}},
      {"one healthy instrument by default", "", 4, {"QD000001"}},
      {"foreign devices and longer descriptions are not listed",
       "[device]\ndescription = FT232R USB UART\nserial = A1\n"
       "[device]\ndescription = QDM-359X\nserial = X1\n"
       "[device]\nserial = Q1\n",
       4,
       {"Q1"}},
      {"an unreadable serial is skipped, the next takes its slot",
       "[device]\nserial = Q1\nfail-serial = 4\n[device]\nserial = Q2\n",
       4,
       {"Q2"}},
      {"more instruments than slots",
       "[device]\nserial = Q1\n[device]\nserial = Q2\n[device]\nserial = Q3\n",
       2,
       {"Q1", "Q2"}},
      {"nine characters fit a slot, ten are refused",
       "[device]\nserial = ABCDEFGHIJ\n[device]\nserial = ABCDEFGHI\n",
       4,
       {"ABCDEFGHI"}},
  };
  for (const ListCase& c : cases) {
    SCOPED_TRACE(c.name);
    Load(c.config);
    // Each slot has four guard bytes past kSerialSlotBytes, all filled with '#', so the check at
    // the end catches any write past a slot's width, used or not.
    std::vector<std::array<char, kSerialSlotBytes + 4>> storage(c.slots);
    std::vector<char*> slots;
    for (auto& s : storage) {
      s.fill('#');
      slots.push_back(s.data());
    }
    // The list ends at this null pointer, so the number of slots offered is c.slots.
    slots.push_back(nullptr);
    // 99 is a sentinel: the call must overwrite the count even when nothing is listed.
    uint32_t count = 99;
    EXPECT_EQ(ListInstruments(*library_, slots.data(), &count), LinkOk);
    // ASSERT rather than EXPECT, so the loop below never indexes c.serials past its end.
    ASSERT_EQ(count, c.serials.size());
    for (uint32_t i = 0; i < count; ++i) EXPECT_EQ(std::string(slots[i]), c.serials[i]);
    for (auto& s : storage) EXPECT_EQ(std::string(s.data() + kSerialSlotBytes, 4), "####");
  }
}

// The by-index answers come from the snapshot of the count call, and the strings are cut to
// the driver's buffers (16 bytes of serial, 64 of description) with their terminator.
TEST_F(UsbBusTest, ListingAnswersByIndexFromTheCountCallsSnapshot) {
  // The serial has 15 characters and the description 63, one under each buffer, so both come back
  // whole with their terminators.
  Load("[device]\nserial = S123456789ABCDE\ndescription = " + std::string(63, 'd') +
       "\n[device]\nserial = Q2\n");
  const DriverEntryPoints& ft = library_->Entry();
  FtDword count = 0;
  // This count call takes the snapshot that the by-index calls below answer from.
  ASSERT_EQ(ft.listDevices(&count, nullptr, kFtListNumberOnly), kFtOk);
  ASSERT_EQ(count, 2u);
  // Q2 is unplugged after the snapshot: index 1 still answers with it, and only a new count drops
  // it.
  bus_->Unplug("Q2");
  // 64 bytes for the description buffer, then four '#' guard bytes that must survive the call.
  std::array<char, 64 + 4> text;
  text.fill('#');
  // With kFtListByIndex, the first argument carries the index itself, cast to a pointer.
  ASSERT_EQ(ft.listDevices(reinterpret_cast<void*>(intptr_t{0}), text.data(),
                           kFtListByIndex | kFtOpenByDescription),
            kFtOk);
  EXPECT_EQ(std::string(text.data()), std::string(63, 'd'));
  EXPECT_EQ(std::string(text.data() + 64, 4), "####");
  ASSERT_EQ(ft.listDevices(reinterpret_cast<void*>(intptr_t{1}), text.data(),
                           kFtListByIndex | kFtOpenBySerialNumber),
            kFtOk);
  EXPECT_EQ(std::string(text.data()), "Q2") << "still in the snapshot";
  // Index 2 is past the two devices in the snapshot.
  EXPECT_EQ(ft.listDevices(reinterpret_cast<void*>(intptr_t{2}), text.data(),
                           kFtListByIndex | kFtOpenBySerialNumber),
            kFtDeviceNotFound);
  ASSERT_EQ(ft.listDevices(&count, nullptr, kFtListNumberOnly), kFtOk);
  EXPECT_EQ(count, 1u) << "a new count takes a new snapshot";
}

TEST_F(UsbBusTest, OwnUsbIdsAreListedOnceTheDriverIsToldThem) {
  Load(
      "[device]\nserial = Q1\n[device]\nserial = Q2\nusb-id = 0403:6015\n"
      "[device]\nserial = Q3\nusb-id = 1234:ABCD\n");
  // Lists into four slots and returns the serials in the order they were listed.
  auto listed = [this] {
    std::vector<std::array<char, kSerialSlotBytes>> storage(4);
    std::vector<char*> slots;
    for (auto& s : storage) slots.push_back(s.data());
    slots.push_back(nullptr);
    uint32_t count = 0;
    EXPECT_EQ(ListInstruments(*library_, slots.data(), &count), LinkOk);
    std::vector<std::string> serials;
    for (uint32_t i = 0; i < count; ++i) serials.emplace_back(slots[i]);
    return serials;
  };
  // 0403:6015 is one of the bridge maker's own ids, which libftdi knows without being told.
  EXPECT_EQ(listed(), (std::vector<std::string>{"Q1", "Q2"}));
  // Q3's usb-id is one the driver has not been told, so opening it by serial finds nothing.
  DriverLink q3(library_, "Q3");
  EXPECT_EQ(q3.Open(), LinkStatus::Driver(kFtDeviceNotFound));
  // After SetUsbIds, the listing includes Q3, and the same DriverLink object opens it on a second
  // try.
  ASSERT_TRUE(library_->SetUsbIds(0x1234, 0xABCD));
  EXPECT_EQ(listed(), (std::vector<std::string>{"Q1", "Q2", "Q3"}));
  ASSERT_EQ(q3.Open(), LinkOk);
}

TEST_F(UsbBusTest, OpensBySerialOrFirstByDescriptionAndSaysWhyNot) {
  // X1's description is not QDM-359, so opening by description reaches Q1 first; Q3's interface is
  // busy.
  Load(
      "[device]\ndescription = QDM-359X\nserial = X1\n"
      "[device]\nserial = Q1\n[device]\nserial = Q2\n[device]\nserial = Q3\nfail-open = 3\n");
  // FT_GetOpenFailure is looked up by name, as it is not in the link's table; it reports why the
  // last open failed and the device node concerned.
  const auto failure = Entry<GetOpenFailureFn>("FT_GetOpenFailure");
  ASSERT_NE(failure, nullptr);
  // reason starts at 99 and path at "#", so a call that left either unfilled would show in the
  // checks.
  auto why = [&](std::string* node = nullptr) {
    FtDword reason = 99;
    char path[64] = "#";
    EXPECT_EQ(failure(&reason, path, sizeof path), kFtOk);
    if (node != nullptr) *node = path;
    return static_cast<OpenFailure>(reason);
  };
  // first has no serial, so it opens the first QDM-359 by description.
  DriverLink q2(library_, "Q2"), first(library_);
  ASSERT_EQ(q2.Open(), LinkOk);
  EXPECT_EQ(why(), OpenFailure::kNone);
  ASSERT_EQ(first.Open(), LinkOk);
  // Setting the port through first, then seeing which instrument's status changed, shows which
  // bridge first opened.
  ASSERT_EQ(DevWritePortOut(first, true), LinkOk);
  EXPECT_TRUE(bus_->Instrument("Q1")->Status().portOut) << "the first QDM-359 on the bus";
  EXPECT_FALSE(bus_->Instrument("Q2")->Status().portOut);

  EXPECT_EQ(DriverLink(library_, "Q9").Open(), LinkStatus::Driver(kFtDeviceNotFound));
  std::string node;
  EXPECT_EQ(why(&node), OpenFailure::kNotFound);
  // A device that was not found has no node, so the node comes back empty.
  EXPECT_EQ(node, "");
  EXPECT_EQ(DriverLink(library_, "Q3").Open(), LinkStatus::Driver(kFtDeviceNotOpened));
  EXPECT_EQ(why(&node), OpenFailure::kBusy);
  // For a busy bridge, the failure names its usbfs node.
  EXPECT_EQ(node, "/dev/bus/usb/001/005");
  EXPECT_EQ(q2.Close(), LinkOk);
  EXPECT_EQ(first.Close(), LinkOk);
  // The address of a DriverLink is not a handle the driver gave out, so close must refuse it.
  FtHandle stale = reinterpret_cast<FtHandle>(&q2);
  EXPECT_EQ(library_->Entry().close(stale), kFtInvalidHandle) << "not a handle of the driver";
}

TEST_F(UsbBusTest, TransactHalvesAndTheNothingToDoCases) {
  Load("");
  DriverLink h(library_);
  ASSERT_EQ(h.Open(), LinkOk);
  const uint8_t frame[6] = {0xB4, 0x00, 0x01, 0x00, 0x00, 0x4B};
  uint8_t reply[6] = {};
  // No frame and no reply buffer: neither half has anything to do.
  EXPECT_EQ(h.Transact(nullptr, 6, nullptr, 6), LinkNothingToDo);
  EXPECT_EQ(h.Transact(frame, 0, reply, 0), LinkNothingToDo);
  // A write with a zero-length reply counts as a complete transaction.
  EXPECT_EQ(h.Transact(frame, 6, reply, 0), LinkOk);
  // A read alone collects the reply to the frame written just before.
  EXPECT_EQ(h.Transact(nullptr, 0, reply, 6), LinkOk);
  EXPECT_EQ(reply[0], 0xB4);
  // No reply is pending now, so the six-byte read comes back short.
  EXPECT_EQ(h.Transact(nullptr, 0, reply, 6), LinkShortTransfer);
}

// The deadline is the behaviour under test: the bridge answers every IN transfer with its
// status bytes alone, and the driver must not take that for the end of the read.
TEST_F(UsbBusTest, AReadWithNothingPendingWaitsItsWholeDeadline) {
  Load("");
  const DriverEntryPoints& ft = library_->Entry();
  FtHandle h = nullptr;
  ASSERT_EQ(ft.openEx(const_cast<char*>("QD000001"), kFtOpenBySerialNumber, &h), kFtOk);
  // Two timeouts show that the read lasts as long as the set timeout, not a fixed time.
  for (FtDword ms : {100u, 300u}) {
    SCOPED_TRACE(ms);
    ASSERT_EQ(ft.setTimeouts(h, ms, kWriteTimeoutMs), kFtOk);
    uint8_t buffer[6];
    FtDword read = 99;
    const auto start = Clock::now();
    EXPECT_EQ(ft.read(h, buffer, sizeof buffer, &read), kFtOk);
    // The status-only packets, arriving each kLatency, must not end the read early.
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(ms));
    // The sentinel 99 must be overwritten with zero.
    EXPECT_EQ(read, 0u);
  }
  // A reply that arrives in pieces within the deadline is gathered into one read.
  const uint8_t frames[12] = {0xB4, 0, 1, 0, 0, 0x4B, 0xB4, 0, 6, 0, 0, 0x4B};
  FtDword written = 0;
  ASSERT_EQ(ft.write(h, const_cast<uint8_t*>(frames), sizeof frames, &written), kFtOk);
  ASSERT_EQ(written, sizeof frames);
  uint8_t replies[12] = {};
  FtDword read = 0;
  // Only four of the first reply's six bytes are taken; the driver keeps the other two.
  EXPECT_EQ(ft.read(h, replies, 4, &read), kFtOk);
  EXPECT_EQ(read, 4u);
  // The two kept bytes come first, then all six of the second reply, so replies[8] is byte 2 of
  // the second reply.
  EXPECT_EQ(ft.read(h, replies + 4, 8, &read), kFtOk);
  EXPECT_EQ(read, 8u);
  EXPECT_EQ(replies[8], 6) << "the second reply, after the bytes kept from the first transfer";
  EXPECT_EQ(ft.close(h), kFtOk);
}

TEST_F(UsbBusTest, AReplyLaterThanTheReadTimeoutIsAShortReadAndComesLater) {
  Load("[device]\nreply-delay = 60\n");
  // The read timeout of 20 ms is shorter than the 60 ms reply delay; the write timeout is 3000 ms.
  DriverLink link(library_, {}, LinkTimeouts{20, 3000});
  ASSERT_EQ(link.Open(), LinkOk);
  DeviceStatus status;
  EXPECT_EQ(DevReadStatus(link, status), LinkShortTransfer) << "not within 20 ms";
  // The first link is closed before the second opens the same bridge.
  link.Close();
  // A 200 ms read timeout covers the 60 ms delay, so the status arrives whole.
  DriverLink patient(library_, {}, LinkTimeouts{200, 3000});
  ASSERT_EQ(patient.Open(), LinkOk);
  EXPECT_EQ(DevReadStatus(patient, status), LinkOk);
  EXPECT_EQ(status.firmwareVersion, 1);
}

TEST_F(UsbBusTest, AWriteSlowerThanItsDeadlineReturnsWhatWentOutWithStatusZero) {
  // 2000 bytes per second and 40 ms: about 80 of the 100 bytes (the transfer starts a little
  // after the call and is given up a little after its deadline).
  Load("[device]\nlink-rate = 2000\n");
  const DriverEntryPoints& ft = library_->Entry();
  FtHandle h = nullptr;
  ASSERT_EQ(ft.openEx(const_cast<char*>("QDM-359"), kFtOpenByDescription, &h), kFtOk);
  // Read timeout 1000 ms, write timeout 40 ms; only the write deadline matters here.
  ASSERT_EQ(ft.setTimeouts(h, 1000, 40), kFtOk);
  std::vector<uint8_t> block(100, 0x00);
  FtDword written = 0;
  const auto start = Clock::now();
  // The status stays kFtOk although the write is cut short; only written shows how much went out.
  EXPECT_EQ(ft.write(h, block.data(), 100, &written), kFtOk);
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(40));
  // 70 leaves slack below the estimate of about 80 bytes, and fewer than 100 shows the write was
  // cut at its deadline.
  EXPECT_GE(written, 70u);
  EXPECT_LT(written, 100u);
  EXPECT_EQ(ft.close(h), kFtOk);
}

TEST_F(UsbBusTest, AnUnpluggedBridgeFailsWithAnIoErrorAndIsNotFoundAgain) {
  Load("[device]\nserial = Q1\n[device]\nserial = Q2\n");
  DriverLink link(library_, "Q2");
  ASSERT_EQ(link.Open(), LinkOk);
  DeviceStatus status;
  ASSERT_EQ(DevReadStatus(link, status), LinkOk);
  bus_->Unplug("Q2");
  // Once unplugged, the bridge fails every transfer with ENODEV, which the driver reports as an
  // I/O error.
  EXPECT_EQ(DevReadStatus(link, status), LinkStatus::Driver(kFtIoError));
  uint8_t record[kUserAreaBytes];
  EXPECT_EQ(link.ReadUserArea(record), LinkStatus::Driver(kFtIoError));
  // Closing still succeeds on a bridge that is gone.
  EXPECT_EQ(link.Close(), LinkOk);
  // The bridge has left /sys and /dev, so reopening it finds nothing.
  EXPECT_EQ(link.Open(), LinkStatus::Driver(kFtDeviceNotFound));
  // The other bridge is unaffected.
  EXPECT_EQ(DriverLink(library_, "Q1").Open(), LinkOk);
}

TEST_F(UsbBusTest, TheEepromIsReadAndNeverWritten) {
  Load("[device]\nserial = QD12\n");
  const DriverEntryPoints& ft = library_->Entry();
  FtHandle h = nullptr;
  ASSERT_EQ(ft.openEx(const_cast<char*>("QD12"), kFtOpenBySerialNumber, &h), kFtOk);
  // A copy taken before any call, compared at the end.
  const std::vector<uint8_t> before = *bus_->Eeprom("QD12");
  FtDword size = 0;
  ASSERT_EQ(ft.eeUaSize(h, &size), kFtOk);
  // 48 words minus 4, 7 and 4 for the three strings leaves 33 words, or 66 bytes.
  EXPECT_EQ(size, (48u - 4 - 7 - 4) * 2) << "FTDI, QDM-359 and QD12";
  std::array<uint8_t, 80> area;
  area.fill(0xEE);
  FtDword read = 0;
  // The buffer has 80 bytes, more than the 66 in the area; the read must stop at size and leave
  // area[size] at its 0xEE fill.
  ASSERT_EQ(ft.eeUaRead(h, area.data(), static_cast<FtDword>(area.size()), &read), kFtOk);
  EXPECT_EQ(read, size) << "no more than the user area holds";
  const CalibrationRecord::Bytes expected = DefaultCalibrationRecord().ToBytes();
  // The user area begins with the bytes of the default calibration record.
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), area.begin()));
  EXPECT_EQ(area[size], 0xEE);
  uint16_t word = 0;
  ASSERT_EQ(ft.readEe(h, 1, &word), kFtOk);
  EXPECT_EQ(word, 0x0403) << "the vendor id";
  uint8_t data[kUserAreaBytes] = {};
  // eeUaWrite and eeRead both return 17 rather than kFtOk.
  EXPECT_EQ(ft.eeUaWrite(h, data, sizeof data), 17u);
  uint8_t program[256] = {};
  EXPECT_EQ(ft.eeRead(h, program), 17u);
  // After all these calls, the EEPROM matches the copy taken at the start, byte for byte.
  EXPECT_EQ(*bus_->Eeprom("QD12"), before);
  EXPECT_EQ(ft.close(h), kFtOk);
}

}  // namespace
}  // namespace zel
