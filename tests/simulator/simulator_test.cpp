// The simulated instrument in-process: configuration text, device behaviour, and the simulated
// bus bound behind the link without a library file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "instrument/DeviceCommands.h"
#include "instrument/DeviceLibrary.h"
#include "instrument/DriverLink.h"
#include "simulator/SimulatedDriver.h"
#include "simulator/SimulatedQdm359.h"
#include "simulator/SimulatorConfig.h"

namespace zel {
namespace {

TEST(SimulatorConfig, ReadsDevicesAndNamesTheLineItCannotRead) {
  std::vector<SimulatedDeviceSpec> devices;
  std::string error;
  ASSERT_TRUE(
      ParseSimulatorConfig("# two\n[device]\n serial = A1 \ndescription = FT232R USB UART\n"
                           "[device]\nserial=Q2\ncalibration.range0 = 1 4000 -4.5 4.5\n"
                           "checksum = bad\nfail-reset = 4\ntrigger = falling\n",
                           devices, error));
  ASSERT_EQ(devices.size(), 2u);
  EXPECT_EQ(devices[0].serial, "A1");
  EXPECT_FALSE(devices[0].IsInstrument());
  EXPECT_EQ(devices[0].calibration.checksum, devices[0].calibration.ComputeChecksum());
  EXPECT_TRUE(devices[1].IsInstrument());
  EXPECT_EQ(devices[1].calibration.codeB0, 4000);
  EXPECT_EQ(devices[1].calibration.voltsA0, -4.5);
  EXPECT_EQ(devices[1].calibration.checksum,
            static_cast<uint16_t>(devices[1].calibration.ComputeChecksum() + 1));
  EXPECT_EQ(devices[1].resetStatus, 4u);
  EXPECT_EQ(devices[1].trigger, TriggerEdge::Falling);

  ASSERT_TRUE(ParseSimulatorConfig("\n# nothing\n", devices, error));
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
  };
  for (const auto& c : bad) {
    EXPECT_FALSE(ParseSimulatorConfig(c.text, devices, error)) << c.text;
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
  }
}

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
  Send(WriteFrame(REG_COUNT_LOW, 1));  // two codes
  Send(WriteFrame(REG_CONTROL, kControlDataFollows));
  const uint8_t stream[] = {0x01, 0x00, 0xFF, 0x0F, 0xB4, 0x00, 0x01, 0x00, 0x00, 0x4B};
  device.Receive(stream, 1);
  device.Receive(stream + 1, 2);
  device.Receive(stream + 3, sizeof stream - 3);
  EXPECT_EQ(device.Codes(), (std::vector<uint16_t>{1, 0x0FFF}));
  Reply();
  Reply();
  EXPECT_EQ(FrameValue(Reply()), DeviceStatus{.firmwareVersion = 2}.ToWord());
}

TEST_F(SimulatedQdm359Test, StartsOnlyWithAValidWaveformUnderRemoteControl) {
  Send(WriteFrame(REG_CONTROL, kControlStart));
  EXPECT_FALSE(device.Status().running);
  Send(WriteFrame(REG_DATA_VALID, 1));
  Send(WriteFrame(REG_CONFIG, kConfigExternalTrigger));
  Send(WriteFrame(REG_CONTROL, kControlStart));
  EXPECT_FALSE(device.Status().running) << "external trigger ignores the start command";
  device.ApplyTriggerEdge(TriggerEdge::Falling);
  EXPECT_FALSE(device.Status().running) << "rising edge chosen";
  device.ApplyTriggerEdge(TriggerEdge::Rising);
  EXPECT_TRUE(device.Status().running);
  Send(WriteFrame(REG_CONTROL, kControlStop));
  EXPECT_FALSE(device.Status().running);
}

TEST_F(SimulatedQdm359Test, IgnoresSixBytesThatAreNotAFrame) {
  std::vector<std::string> trace;
  device.SetTrace([&](const std::string& line) { trace.push_back(line); });
  Send({0xD2, 0x00, 0x09, 0x01, 0x00, 0x4B});
  EXPECT_EQ(device.PendingReply(), 0u);
  EXPECT_FALSE(device.Status().dataValid);
  EXPECT_EQ(trace, std::vector<std::string>{"ignored D2 00 09 01 00 4B"});
}

// The simulated bus bound in-process, as a window test would use it.
TEST(SimulatedDriver, StandsBehindTheLinkInProcessAndCanBeUnplugged) {
  std::vector<SimulatedDeviceSpec> devices;
  std::string error;
  ASSERT_TRUE(
      ParseSimulatorConfig("[device]\nserial = Q1\n[device]\nserial = Q2\n", devices, error));
  SimulatedDriver driver(devices);
  ASSERT_TRUE(BindDriverEntryPoints(SimulatedDriverEntryPoints(driver)));
  EXPECT_FALSE(BindDriverEntryPoints(SimulatedDriverEntryPoints(driver))) << "already bound";

  char slot1[kSerialSlotBytes], slot2[kSerialSlotBytes];
  char* slots[] = {slot1, slot2, nullptr};
  uint32_t count = 0;
  ASSERT_EQ(ListInstruments(slots, &count), LinkOk);
  EXPECT_EQ(count, 2u);
  DeviceHandle handle = nullptr;
  ASSERT_EQ(OpenInstrument("Q2", &handle), LinkOk);
  DriverLink link(handle);
  ASSERT_EQ(DevWritePortOut(link, true), LinkOk);
  EXPECT_TRUE(driver.Instrument("Q2")->Status().portOut);

  driver.SetAttached("Q2", false);
  DeviceStatus status;
  EXPECT_EQ(DevReadStatus(link, status), kFtIoError);
  EXPECT_EQ(CloseInstrument(handle), LinkOk);
  EXPECT_EQ(OpenInstrument("Q2", &handle), kFtDeviceNotFound);
  driver.SetAttached("Q2", true);
  EXPECT_EQ(OpenInstrument("Q2", &handle), LinkOk);
  EXPECT_EQ(CloseInstrument(handle), LinkOk);
  FreeDeviceLibrary();
}

}  // namespace
}  // namespace zel
