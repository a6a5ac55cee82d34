// The simulated instrument in-process: configuration text, device behaviour, and the simulated
// bus bound behind the link without a library file.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "instrument/DeviceCommands.h"
#include "instrument/DriverLibrary.h"
#include "instrument/DriverLink.h"
#include "instrument/InstrumentList.h"
#include "simulator/SimulatedDriver.h"
#include "simulator/SimulatedQdm359.h"
#include "simulator/SimulatorConfig.h"
#include "tests/LinkStatusPrinter.h"

namespace zel {
namespace {

TEST(SimulatorConfig, ReadsDevicesAndNamesTheLineItCannotRead) {
  // Two sections are read. The first has a foreign description, so it is no instrument, and
  // without calibration lines it keeps a matching checksum. In the second, calibration.range0
  // supplies codeB0 from its second number and voltsA0 from its third.
  std::vector<SimulatedDeviceSetup> devices;
  std::string error;
  ASSERT_TRUE(
      ParseSimulatorConfig("# two\n[device]\n serial = A1 \ndescription = FT232R USB UART\n"
                           "[device]\nserial=Q2\ncalibration.range0 = 1 4000 -4.5 4.5\n"
                           "checksum = bad\nfail-reset = 4\ntrigger = falling\n"
                           "usb-id = 0403:6015\n",
                           devices, error));
  ASSERT_EQ(devices.size(), 2u);
  EXPECT_EQ(devices[0].serial, "A1");
  EXPECT_FALSE(devices[0].IsInstrument());
  EXPECT_EQ(devices[0].calibration.checksum, devices[0].calibration.ComputeChecksum());
  EXPECT_TRUE(devices[1].IsInstrument());
  EXPECT_EQ(devices[1].calibration.codeB0, 4000);
  EXPECT_EQ(devices[1].calibration.voltsA0, -4.5);
  // "checksum = bad" stores the computed checksum plus one, wrapped to 16 bits by the cast, so it
  // can never match.
  EXPECT_EQ(devices[1].calibration.checksum,
            static_cast<uint16_t>(devices[1].calibration.ComputeChecksum() + 1));
  EXPECT_EQ(devices[1].resetStatus, 4u);
  EXPECT_EQ(devices[1].trigger, TriggerEdge::Falling);
  // Without usb-id a device keeps 0403:6001, and the second device takes the ids its usb-id line
  // names.
  EXPECT_EQ(devices[0].vendorId, 0x0403);
  EXPECT_EQ(devices[0].productId, 0x6001);
  EXPECT_EQ(devices[1].vendorId, 0x0403);
  EXPECT_EQ(devices[1].productId, 0x6015);

  ASSERT_TRUE(ParseSimulatorConfig("\n# nothing\n", devices, error));
  // A text of only blank and comment lines still yields one device with default settings, the same
  // default the link tests list as QD000001.
  ASSERT_EQ(devices.size(), 1u) << "one healthy instrument";

  const struct {
    const char* text;
    const char* error;
  } bad[] = {
      {"serial = Q1\n", "line 1: cannot read \"serial = Q1\""},
      {"[device]\nfirmware = 16\n", "line 2: cannot read \"firmware = 16\""},
      {"[device]\n\ncalibration.range1 = 1 2 3\n", "line 3: cannot read"},
      {"[device]\nspeed = 9600\n", "line 2: cannot read"},
      {"[device]\nshort-write = -1\n", "line 2: cannot read"},
      {"[device]\nusb-id = 403:6015\n", "line 2: cannot read"},
      {"[device]\nusb-id = 0403-6015\n", "line 2: cannot read"},
      {"[device]\nusb-id = 0403:60G5\n", "line 2: cannot read"},
  };
  for (const auto& c : bad) {
    EXPECT_FALSE(ParseSimulatorConfig(c.text, devices, error)) << c.text;
    // rfind with position 0 only tests that the error starts with the expected text, so longer
    // messages still pass.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
  }
}

TEST(SimulatorConfig, CommentsFollowValuesAndSectionHeaders) {
  std::vector<SimulatedDeviceSetup> devices;
  std::string error;
  ASSERT_TRUE(ParseSimulatorConfig("[device]   # the first\n"
                                   "serial = Q1\t# its serial\n"
                                   "description = FT232R#2 # a '#' inside a value stays\n"
                                   "   # a comment line of its own\n"
                                   "[device]#not a comment, so not a section\n",
                                   devices, error) == false);
  EXPECT_EQ(error, "line 5: cannot read \"[device]#not a comment, so not a section\"");
  ASSERT_TRUE(
      ParseSimulatorConfig("[device]   # the first\nserial = Q1\t# its serial\n"
                           "description = FT232R#2 # a '#' inside a value stays\n",
                           devices, error))
      << error;
  ASSERT_EQ(devices.size(), 1u);
  EXPECT_EQ(devices[0].serial, "Q1");
  EXPECT_EQ(devices[0].description, "FT232R#2");
}

// The README's example configuration, read from the README itself, works as printed.
TEST(SimulatorConfig, TheReadmeExampleIsAccepted) {
  // ZEL_SOURCE_DIR names the source tree, so the README is read as committed.
  std::ifstream file(std::string(ZEL_SOURCE_DIR) + "/README.md");
  const std::string readme{std::istreambuf_iterator<char>(file), {}};
  // The first code block that starts with a section.
  const std::string lead = "```\n[device]";
  const std::size_t start = readme.find(lead);
  ASSERT_NE(start, std::string::npos) << "the README's example block";
  // The search starts after the lead so it finds the closing fence, not the opening one.
  const std::size_t end = readme.find("```", start + lead.size());
  ASSERT_NE(end, std::string::npos);
  std::vector<SimulatedDeviceSetup> devices;
  std::string error;
  // Skipping the four bytes of "```\n" makes the parsed text begin at "[device]" and end before
  // the closing fence.
  const std::size_t text = start + 4;
  ASSERT_TRUE(ParseSimulatorConfig(readme.substr(text, end - text), devices, error)) << error;
  ASSERT_EQ(devices.size(), 2u);
  EXPECT_FALSE(devices[0].IsInstrument());
  EXPECT_EQ(devices[0].serial, "A5012345");
  EXPECT_EQ(devices[1].serial, "QD000002");
  EXPECT_EQ(devices[1].firmwareVersion, 3);
  EXPECT_TRUE(devices[1].portIn);
  EXPECT_EQ(devices[1].trigger, TriggerEdge::Rising);
  EXPECT_EQ(devices[1].calibration.voltsB1, 9.3715);
  EXPECT_EQ(devices[1].calibration.header[2], 2024);
  EXPECT_EQ(devices[1].calibration.checksum, devices[1].calibration.ComputeChecksum());
}

// The driver lists into buffers of 16 (serial) and 64 bytes (description), terminator
// included; longer texts are refused in the configuration and cut by the driver.
TEST(SimulatorConfig, SerialsAndDescriptionsKeepTheDriversLimits) {
  std::vector<SimulatedDeviceSetup> devices;
  std::string error;
  const std::string serial15(15, 'S'), description63(63, 'D');
  // 15 serial bytes and 63 description bytes fit the driver's buffers with their terminator, and
  // one byte more is refused.
  ASSERT_TRUE(ParseSimulatorConfig(
      "[device]\nserial = " + serial15 + "\ndescription = " + description63 + "\n", devices,
      error));
  EXPECT_EQ(devices[0].serial, serial15);
  EXPECT_EQ(devices[0].description, description63);
  EXPECT_FALSE(ParseSimulatorConfig("[device]\nserial = " + serial15 + "X\n", devices, error));
  EXPECT_EQ(error, "line 2: serial longer than 15 bytes");
  EXPECT_FALSE(
      ParseSimulatorConfig("[device]\ndescription = " + description63 + "X\n", devices, error));
  EXPECT_EQ(error, "line 2: description longer than 63 bytes");

  // A setup built in code bypasses the parser's limits, so 100-byte texts reach the driver and
  // show its own cut.
  SimulatedDeviceSetup setup;
  setup.serial = std::string(100, 's');
  setup.description = std::string(100, 'd');
  SimulatedDriver driver({setup});
  // Four guard bytes past the 64-byte buffer catch any write beyond it.
  std::array<char, 64 + 4> buffer;
  buffer.fill('#');
  ASSERT_EQ(driver.ListDevices(nullptr, buffer.data(), kFtListByIndex | kFtOpenByDescription),
            kFtOk);
  // The description is cut to 63 bytes plus terminator, and the guard bytes after byte 64 are
  // untouched.
  EXPECT_EQ(std::string(buffer.data()), std::string(63, 'd'));
  EXPECT_EQ(std::string(buffer.data() + 64, 4), "####");
  buffer.fill('#');
  ASSERT_EQ(driver.ListDevices(nullptr, buffer.data(), kFtListByIndex | kFtOpenBySerialNumber),
            kFtOk);
  // The serial is cut to 15 bytes, and the guard bytes from byte 16 are untouched.
  EXPECT_EQ(std::string(buffer.data()), std::string(15, 's'));
  EXPECT_EQ(std::string(buffer.data() + 16, 4), "####");
}

// Send feeds a whole frame at once. Reply fails the test unless a full frame of reply is waiting.
// The device starts with the default calibration record and the 2 that shows up as its firmware
// version.
class SimulatedQdm359Test : public ::testing::Test {
 protected:
  void Send(const Frame& frame) { device.Receive(frame.data(), frame.size()); }
  Frame Reply() {
    Frame reply = {};
    EXPECT_EQ(device.TakeReply(reply.data(), reply.size()), kFrameBytes);
    return reply;
  }
  SimulatedQdm359 device{DefaultCalibrationRecord().ToBytes(), 2};
};

TEST_F(SimulatedQdm359Test, TakesABlockInPiecesAndAFrameRightBehindIt) {
  // The count register holds the code count minus one, as the transfer tests also show with one
  // sample giving R2=0000.
  Send(WriteFrame(REG_COUNT_LOW, 1));  // two codes
  Send(WriteFrame(REG_CONTROL, kControlDataFollows));
  // The first four bytes are two little-endian codes, 1 and 0x0FFF. The last six are a status read
  // frame. The pieces split inside the block, and the frame follows with no gap.
  const uint8_t stream[] = {0x01, 0x00, 0xFF, 0x0F, 0xB4, 0x00, 0x01, 0x00, 0x00, 0x4B};
  device.Receive(stream, 1);
  device.Receive(stream + 1, 2);
  device.Receive(stream + 3, sizeof stream - 3);
  EXPECT_EQ(device.Codes(), (std::vector<uint16_t>{1, 0x0FFF}));
  // The replies to the two write frames come first, so the third reply answers the status read.
  Reply();
  Reply();
  EXPECT_EQ(FrameValue(Reply()), DeviceStatus{.firmwareVersion = 2}.ToWord());
}

TEST_F(SimulatedQdm359Test, StartsOnlyWithAValidWaveformUnderRemoteControl) {
  // A start is ignored while no valid waveform is held.
  Send(WriteFrame(REG_CONTROL, kControlStart));
  EXPECT_FALSE(device.Status().running);
  Send(WriteFrame(REG_DATA_VALID, 1));
  Send(WriteFrame(REG_CONFIG, kConfigExternalTrigger));
  Send(WriteFrame(REG_CONTROL, kControlStart));
  EXPECT_FALSE(device.Status().running) << "external trigger ignores the start command";
  // With no polarity bit in the config word, only a rising edge starts the output.
  device.ApplyTriggerEdge(TriggerEdge::Falling);
  EXPECT_FALSE(device.Status().running) << "rising edge chosen";
  device.ApplyTriggerEdge(TriggerEdge::Rising);
  EXPECT_TRUE(device.Status().running);
  // The stop command still takes effect under external trigger.
  Send(WriteFrame(REG_CONTROL, kControlStop));
  EXPECT_FALSE(device.Status().running);
}

TEST_F(SimulatedQdm359Test, IgnoresSixBytesThatAreNotAFrame) {
  std::vector<std::string> trace;
  device.SetTrace([&](const std::string& line) { trace.push_back(line); });
  // This has the write header but the trailer that read frames end with. It is dropped: no reply
  // is queued, data-valid stays clear, and the trace logs its bytes in hex.
  Send({0xD2, 0x00, 0x09, 0x01, 0x00, 0x4B});
  EXPECT_EQ(device.PendingReply(), 0u);
  EXPECT_FALSE(device.Status().dataValid);
  EXPECT_EQ(trace, std::vector<std::string>{"ignored D2 00 09 01 00 4B"});
}

// The simulated bus bound in-process, as a window test would use it.
TEST(SimulatedDriver, StandsBehindTheLinkInProcessAndCanBeUnplugged) {
  std::vector<SimulatedDeviceSetup> devices;
  std::string error;
  ASSERT_TRUE(
      ParseSimulatorConfig("[device]\nserial = Q1\n[device]\nserial = Q2\n", devices, error));
  SimulatedDriver driver(devices);
  const auto library = DriverLibrary::InProcess(SimulatedDriverEntryPoints(driver));
  ASSERT_TRUE(library->Loaded());
  // An entry-point set left empty does not count as loaded.
  EXPECT_FALSE(DriverLibrary::InProcess({})->Loaded()) << "every entry point must be set";

  char slot1[kSerialSlotBytes], slot2[kSerialSlotBytes];
  // The slot list ends with a null pointer; two slots hold the two serials.
  char* slots[] = {slot1, slot2, nullptr};
  uint32_t count = 0;
  ASSERT_EQ(ListInstruments(*library, slots, &count), LinkOk);
  EXPECT_EQ(count, 2u);
  DriverLink link(library, "Q2");
  ASSERT_EQ(link.Open(), LinkOk);
  ASSERT_EQ(DevWritePortOut(link, true), LinkOk);
  EXPECT_TRUE(driver.Instrument("Q2")->Status().portOut);

  // Once unplugged, the open link's next read fails with an I/O error, Close still succeeds, and
  // Open finds no device until the instrument is attached again.
  driver.SetAttached("Q2", false);
  DeviceStatus status;
  EXPECT_EQ(DevReadStatus(link, status), LinkStatus::Driver(kFtIoError));
  EXPECT_EQ(link.Close(), LinkOk);
  EXPECT_EQ(link.Open(), LinkStatus::Driver(kFtDeviceNotFound));
  driver.SetAttached("Q2", true);
  EXPECT_EQ(link.Open(), LinkOk);
  EXPECT_EQ(link.Close(), LinkOk);
}

}  // namespace
}  // namespace zel
