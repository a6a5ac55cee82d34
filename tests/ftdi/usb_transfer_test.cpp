// The instrument protocol through libzelftdi.so and the emulated bus: the waveform transfer
// frame by frame, a refused calibration record, interrupted transfers, the settings registers,
// start/stop, P-OUT and the external trigger, as through the simulator library.
#include <limits>

#include "UsbBusFixture.h"
#include "instrument/DeviceCommands.h"
#include "instrument/DriverLink.h"
#include "instrument/WaveformTransfer.h"

namespace zel {
namespace {

// Fixture over UsbBusTest, which supplies Load, library_, bus_ and TraceOf. Each test opens its
// own DriverLink on the loaded library, and the fixture owns it until Close or TearDown.
class UsbTransferTest : public UsbBusTest {
 protected:
  // Closes any earlier link first, so a loop can reopen with a new device config. Load must come
  // before the DriverLink is built on library_. The ASSERT inside this void helper returns only
  // from the helper, so a failed open does not stop the test by itself.
  void Open(const std::string& config) {
    Close();
    Load(config);
    link_ = std::make_unique<DriverLink>(library_);
    ASSERT_EQ(link_->Open(), LinkOk);
  }
  void Close() { link_.reset(); }
  // Drops the link before the base class tears down, so the link never outlives the bus it was
  // opened on.
  void TearDown() override {
    Close();
    UsbBusTest::TearDown();
  }
  // Hands codes_ to the transfer as its output buffer, with room for kMaxSampleCodes. After the
  // call codes_ holds the converted codes, ready to compare with the instrument's copy.
  LinkStatus Transfer(const std::vector<double>& samples, uint32_t period,
                      const OutputSettings& settings) {
    return TransferWaveform(*link_, static_cast<uint32_t>(samples.size()), period, samples.data(),
                            settings, codes_.data(), kMaxSampleCodes);
  }
  // A failed read is only an EXPECT failure, so the caller goes on with a default-constructed
  // status.
  DeviceStatus Status() {
    DeviceStatus status;
    EXPECT_EQ(DevReadStatus(*link_, status), LinkOk);
    return status;
  }

  std::unique_ptr<DriverLink> link_;
  // Sized to the largest waveform, so any transfer the tests make fits in it.
  std::vector<uint16_t> codes_ = std::vector<uint16_t>(kMaxSampleCodes);
};

TEST_F(UsbTransferTest, SendsTheEightStepsInOrderAndTheInstrumentHoldsTheCodes) {
  Open("");
  OutputSettings settings;
  settings.outputMode = 1;
  settings.repeatCount = 256;
  settings.triggerPolarity = 1;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Four samples, one of them NaN, with period 1 and non-default settings. The eleven frames below
  // are compared literally, in order.
  ASSERT_EQ(Transfer({0.0, -6.0, 6.0, nan}, 1, settings), LinkOk);
  const std::vector<std::string> sent = {
      "D2 00 09 00 00 2D", "D2 00 06 FF 00 2D", "D2 00 07 04 02 2D", "D2 00 03 00 00 2D",
      "D2 00 02 03 00 2D", "D2 00 05 00 00 2D", "D2 00 04 00 00 2D", "D2 00 08 FE 07 2D",
      "D2 00 00 10 00 2D", "B4 00 01 00 00 4B", "D2 00 09 01 00 2D"};
  EXPECT_EQ(TraceOf("in"), sent);
  // The sample block is 8 bytes: four 16-bit codes.
  EXPECT_EQ(TraceOf("block"), std::vector<std::string>{"8"});
  // From the expected codes: 0 V and NaN both give 2046, -6 V gives 0 and 6 V gives 4095.
  EXPECT_EQ(TraceOf("codes"), std::vector<std::string>{"0: 2046 0 4095 2046"});
  const DeviceStatus status = Status();
  EXPECT_TRUE(status.dataValid);
  // A completed transfer sets data-valid but does not start the output.
  EXPECT_FALSE(status.running);
}

// The full block, 524288 bytes in 64 KiB pieces, arrives whole and in order.
TEST_F(UsbTransferTest, AFullWaveformArrivesCodeForCode) {
  Open("");
  std::vector<double> samples(kMaxSampleCodes);
  // A ramp from -5 V rising by 10/4096 V per sample and restarting every 4096 samples. For
  // example, i = 4096 gives -5.0 again and i = 2048 gives 0.0.
  for (uint32_t i = 0; i < kMaxSampleCodes; ++i) samples[i] = -5.0 + 10.0 * (i % 4096) / 4096.0;
  ASSERT_EQ(Transfer(samples, 1, OutputSettings{}), LinkOk);
  const std::vector<uint16_t>& held = bus_->Instrument("QD000001")->Codes();
  ASSERT_EQ(held.size(), kMaxSampleCodes);
  // Compares the instrument's copy with the codes the transfer returned, so conversion and
  // delivery are checked together.
  EXPECT_TRUE(std::equal(held.begin(), held.end(), codes_.begin()));
  EXPECT_TRUE(Status().dataValid);
}

TEST_F(UsbTransferTest, ACalibrationRecordThatIsRefusedStopsBeforeAnyLength) {
  const char* faults[] = {"checksum = bad", "calibration.range0 = 256 3840 1.5 1.5",
                          "calibration.range1 = 256 3840 2.0 2.0"};
  // Each fault gets a freshly opened link and device, because Open closes the previous one.
  for (const char* fault : faults) {
    SCOPED_TRACE(fault);
    Open(std::string("[device]\n") + fault + "\n");
    EXPECT_EQ(Transfer({1.0, 2.0}, 10, OutputSettings{}), LinkBadUserArea);
    EXPECT_EQ(TraceOf("in").size(), 3u);  // data-valid 0 and the two settings frames only
  }
}

// Pairs a simulator fault line with the status the second transfer must return.
struct InterruptCase {
  const char* fault;
  LinkStatus status;
};

TEST_F(UsbTransferTest, AnInterruptedTransferLeavesDataValidCleared) {
  // Each fault strikes the second transfer; the first takes 11 frames, 12 writes and 11 reads.
  const InterruptCase cases[] = {
      {"silent-after = 16", LinkShortTransfer},  // no reply to the second transfer's period
      {"no-echo = 13", LinkShortTransfer},       // a settings reply without its echo
      {"short-write = 22", LinkShortTransfer},   // half the sample block, then no more
      {"short-read = 15", LinkShortTransfer},    // a reply to a length frame loses a byte
  };
  for (const InterruptCase& c : cases) {
    SCOPED_TRACE(c.fault);
    Open(std::string("[device]\n") + c.fault + "\n");
    // The first transfer must succeed so that the counted fault lands inside the second one.
    ASSERT_EQ(Transfer({1.0, 2.0, 3.0}, 10, OutputSettings{}), LinkOk);
    EXPECT_EQ(Transfer({1.0, 2.0, 3.0}, 10, OutputSettings{}), c.status);
    // Reopens the link so the status is read on a fresh link after the broken transfer.
    ASSERT_EQ(link_->Close(), LinkOk);
    ASSERT_EQ(link_->Open(), LinkOk);
    EXPECT_FALSE(Status().dataValid);
  }
}

// Covers all 16 combinations of the four one-bit fields for each of three repeat counts. For
// example, bits = 5 gives startControl 1, outputMode 0, triggerPolarity 1 and outputRange 0.
TEST_F(UsbTransferTest, EveryConfigCombinationAndRepeatCountRoundTrips) {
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

TEST_F(UsbTransferTest, StartStopPortsAndFirmwareShowInTheStatus) {
  Open("[device]\nfirmware = 3\np-in = 1\n");
  DriverLink& link = *link_;
  EXPECT_EQ(DevStart(link), LinkOk);
  // DevStart succeeds even with no waveform, but the output does not run.
  EXPECT_FALSE(Status().running) << "nothing to play before a transfer";
  ASSERT_EQ(Transfer({1.0, -1.0}, 1, OutputSettings{}), LinkOk);
  EXPECT_EQ(Status(), (DeviceStatus{false, true, true, false, 3}));
  EXPECT_EQ(DevStart(link), LinkOk);
  EXPECT_EQ(DevWritePortOut(link, true), LinkOk);
  // Between these three reads only the first and fourth fields change, and both follow start and
  // P-OUT together. The firmware number 3 from the config shows in each read.
  EXPECT_EQ(Status(), (DeviceStatus{true, true, true, true, 3}));
  EXPECT_EQ(DevStop(link), LinkOk);
  EXPECT_EQ(DevWritePortOut(link, false), LinkOk);
  EXPECT_EQ(Status(), (DeviceStatus{false, true, true, false, 3}));
}

TEST_F(UsbTransferTest, AnExternalTriggerOfTheChosenEdgeStartsTheOutput) {
  for (const char* edge : {"rising", "falling"}) {
    SCOPED_TRACE(edge);
    Open(std::string("[device]\ntrigger = ") + edge + "\n");
    OutputSettings settings;
    // With startControl 1 the output waits for the external trigger. With the default polarity,
    // only the device configured for the rising edge ends up running.
    settings.startControl = 1;
    ASSERT_EQ(Transfer({1.0}, 1, settings), LinkOk);
    EXPECT_EQ(Status().running, std::string(edge) == "rising");
  }
}

}  // namespace
}  // namespace zel
