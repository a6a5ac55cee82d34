// The instrument protocol through the real binding and the simulator library: the waveform
// transfer frame by frame, its failures, the settings registers, start/stop and P-OUT.
#include <cmath>
#include <limits>

#include "SimulatorFixture.h"
#include "instrument/DeviceCommands.h"
#include "instrument/DriverLink.h"
#include "instrument/WaveformTransfer.h"
#include "simulator/SimulatorConfig.h"

namespace zel {
namespace {

class TransferTest : public SimulatorTest {
 protected:
  void Open(const std::string& config) {
    Load(config);
    link_ = std::make_unique<DriverLink>(library_);
    ASSERT_EQ(link_->Open(), LinkOk);
  }
  // Closes the device and releases the library, so the next Open loads a fresh simulator.
  void Free() {
    link_.reset();
    library_.reset();
  }
  void TearDown() override {
    Free();
    SimulatorTest::TearDown();
  }
  LinkStatus Transfer(const std::vector<double>& samples, uint32_t period,
                      const OutputSettings& settings) {
    return TransferWaveform(*link_, static_cast<uint32_t>(samples.size()), period, samples.data(),
                            settings, codes_.data(), kMaxSampleCodes);
  }
  DeviceStatus Status() {
    DeviceStatus status;
    EXPECT_EQ(DevReadStatus(*link_, status), LinkOk);
    return status;
  }

  std::unique_ptr<DriverLink> link_;
  std::vector<uint16_t> codes_ = std::vector<uint16_t>(kMaxSampleCodes);
};

TEST_F(TransferTest, SendsTheEightStepsInOrderAndTheInstrumentHoldsTheCodes) {
  Open("");
  OutputSettings settings;
  settings.outputMode = 1;
  settings.repeatCount = 256;
  settings.triggerPolarity = 1;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  ASSERT_EQ(Transfer({0.0, -6.0, 6.0, nan}, 1, settings), LinkOk);
  // Default calibration, range -5 V … +5 V: 0 V is code 2046 (0x07FE).
  const std::vector<std::string> sent = {
      "D2 00 09 00 00 2D", "D2 00 06 FF 00 2D", "D2 00 07 04 02 2D", "D2 00 03 00 00 2D",
      "D2 00 02 03 00 2D", "D2 00 05 00 00 2D", "D2 00 04 00 00 2D", "D2 00 08 FE 07 2D",
      "D2 00 00 10 00 2D", "B4 00 01 00 00 4B", "D2 00 09 01 00 2D"};
  EXPECT_EQ(TraceOf("in"), sent);
  EXPECT_EQ(TraceOf("block"), std::vector<std::string>{"8"});
  EXPECT_EQ(TraceOf("codes"), std::vector<std::string>{"0: 2046 0 4095 2046"});
  const DeviceStatus status = Status();
  EXPECT_TRUE(status.dataValid);
  EXPECT_FALSE(status.running);
}

struct LengthCase {
  uint32_t count;
  uint32_t period;
  uint8_t range;
  const char* registers;  // R2..R5 and R8 as the trace shows them
};

TEST_F(TransferTest, LengthsPeriodAndZeroCodeReachTheRegisters) {
  const LengthCase cases[] = {
      {1, 1, 0, "R2=0000 R3=0000 R4=0000 R5=0000 R8=07FE"},
      {262144, 4194304, 0, "R2=FFFF R3=0003 R4=FFFF R5=003F R8=07FE"},
      // Range 0 V … +10 V: offset -2.3 gives the zero code -1, sent as its low 16 bits.
      {65537, 65536, 1, "R2=0000 R3=0001 R4=FFFF R5=0000 R8=FFFF"},
  };
  for (const LengthCase& c : cases) {
    SCOPED_TRACE(c.registers);
    Open("");
    OutputSettings settings;
    settings.outputRange = c.range;
    ASSERT_EQ(Transfer(std::vector<double>(c.count, 1.0), c.period, settings), LinkOk);
    const auto registers = TraceOf("registers");
    ASSERT_EQ(registers.size(), 1u);
    std::string picked;
    for (const char* r : {"R2=", "R3=", "R4=", "R5=", "R8="}) {
      const auto at = registers[0].find(std::string(" ") + r);
      picked += (picked.empty() ? "" : " ") + registers[0].substr(at + 1, 7);
    }
    EXPECT_EQ(picked, c.registers);
    Free();
  }
}

TEST_F(TransferTest, ACalibrationRecordThatIsRefusedStopsBeforeAnyLength) {
  const char* faults[] = {"checksum = bad", "calibration.range0 = 256 3840 1.5 1.5",
                          "calibration.range1 = 256 3840 2.0 2.0", "user-area-size = 50"};
  for (const char* fault : faults) {
    SCOPED_TRACE(fault);
    Open(std::string("[device]\n") + fault + "\n");
    EXPECT_EQ(Transfer({1.0, 2.0}, 10, OutputSettings{}), LinkBadUserArea);
    EXPECT_EQ(TraceOf("in").size(), 3u);  // data-valid 0 and the two settings frames only
    Free();
  }
}

struct InterruptCase {
  const char* fault;
  LinkStatus status;
};

TEST_F(TransferTest, AnInterruptedTransferLeavesDataValidCleared) {
  // Each fault strikes the second transfer; the first takes 11 frames, 12 writes and 11 reads.
  const InterruptCase cases[] = {
      {"silent-after = 16", LinkShortTransfer},  // no reply to the second transfer's period
      {"no-echo = 13", LinkShortTransfer},       // a settings reply without its echo
      {"short-write = 22", LinkShortTransfer},   // half the sample block
      {"short-read = 15", LinkShortTransfer},    // a short reply to a length frame
  };
  for (const InterruptCase& c : cases) {
    SCOPED_TRACE(c.fault);
    Open(std::string("[device]\n") + c.fault + "\n");
    ASSERT_EQ(Transfer({1.0, 2.0, 3.0}, 10, OutputSettings{}), LinkOk);
    EXPECT_EQ(Transfer({1.0, 2.0, 3.0}, 10, OutputSettings{}), c.status);
    // As the output dialog's poll does after a failure: close, reopen, read the status.
    link_->Close();
    ASSERT_EQ(link_->Open(), LinkOk);
    EXPECT_FALSE(Status().dataValid);
    Free();
  }
}

TEST_F(TransferTest, EveryConfigCombinationAndRepeatCountRoundTrips) {
  Open("");
  DriverLink& link = *link_;
  for (int bits = 0; bits < 16; ++bits) {
    for (uint16_t repeat : {1, 2, 256}) {
      OutputSettings sent;
      sent.startControl = bits & 1;
      sent.outputMode = (bits >> 1) & 1;
      sent.triggerPolarity = (bits >> 2) & 1;
      sent.outputRange = (bits >> 3) & 1;
      sent.repeatCount = repeat;
      ASSERT_EQ(DevWriteOutputSettings(link, sent), LinkOk);
      OutputSettings read;
      ASSERT_EQ(DevReadOutputSettings(link, read), LinkOk);
      EXPECT_EQ(read, sent) << "bits " << bits << " repeat " << repeat;
    }
  }
}

TEST_F(TransferTest, StartStopPortsAndFirmwareShowInTheStatus) {
  Open("[device]\nfirmware = 3\np-in = 1\n");
  DriverLink& link = *link_;
  EXPECT_EQ(DevStart(link), LinkOk);
  EXPECT_FALSE(Status().running) << "nothing to play before a transfer";
  ASSERT_EQ(Transfer({1.0, -1.0}, 1, OutputSettings{}), LinkOk);
  EXPECT_EQ(Status(), (DeviceStatus{false, true, true, false, 3}));
  EXPECT_EQ(DevStart(link), LinkOk);
  EXPECT_EQ(DevWritePortOut(link, true), LinkOk);
  EXPECT_EQ(Status(), (DeviceStatus{true, true, true, true, 3}));
  EXPECT_EQ(DevStop(link), LinkOk);
  EXPECT_EQ(DevWritePortOut(link, false), LinkOk);
  EXPECT_EQ(Status(), (DeviceStatus{false, true, true, false, 3}));
}

TEST_F(TransferTest, AnExternalTriggerOfTheChosenEdgeStartsTheOutput) {
  for (const char* edge : {"rising", "falling"}) {
    SCOPED_TRACE(edge);
    Open(std::string("[device]\ntrigger = ") + edge + "\n");
    OutputSettings settings;
    settings.startControl = 1;
    ASSERT_EQ(Transfer({1.0}, 1, settings), LinkOk);
    EXPECT_EQ(Status().running, std::string(edge) == "rising");
    Free();
  }
}

}  // namespace
}  // namespace zel
