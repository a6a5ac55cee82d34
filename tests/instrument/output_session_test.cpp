// The output window's instrument conversation against the simulated bus, bound in-process.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "instrument/Calibration.h"
#include "instrument/DriverLibrary.h"
#include "instrument/DriverLink.h"
#include "instrument/OutputSession.h"
#include "simulator/SimulatedDriver.h"
#include "simulator/SimulatedQdm359.h"
#include "simulator/SimulatorConfig.h"
#include "tests/LinkStatusPrinter.h"

namespace zel {
namespace {

class OutputSessionTest : public ::testing::Test {
 protected:
  // Replaces the driver and its library, and traces every driver call the sessions make.
  void Attach(std::vector<SimulatedDeviceSetup> devices) {
    driver = std::make_unique<SimulatedDriver>(
        devices, [this](const std::string& line) { trace.push_back(line); });
    library = DriverLibrary::InProcess(SimulatedDriverEntryPoints(*driver));
    ASSERT_TRUE(library->Loaded());
  }
  // The default device is the one the tests reach as QD000001.
  void SetUp() override { Attach({SimulatedDeviceSetup()}); }

  std::unique_ptr<InstrumentLink> Driver(std::string serial = {}) {
    // An empty serial lets the link pick the instrument itself. Later tests show it opens the
    // first QDM-359.
    return std::make_unique<DriverLink>(library, std::move(serial));
  }
  static SimulatedDeviceSetup Device(const std::string& serial) {
    SimulatedDeviceSetup setup;
    setup.serial = serial;
    return setup;
  }
  bool Traced(const std::string& line) const {
    for (const auto& l : trace)
      if (l == line) return true;
    return false;
  }

  std::unique_ptr<SimulatedDriver> driver;
  std::shared_ptr<DriverLibrary> library;
  std::vector<std::string> trace;
  // 12 V lies beyond both ranges, so its code saturates.
  const double samples[4] = {-5.0, 0.0, 2.5, 12.0};
};

// Each step acts on what the step before left, then polls. The state, the status kind and the
// buttons are checked after that poll.
TEST_F(OutputSessionTest, PollFollowsTheInstrumentThroughItsStates) {
  OutputSession session(Driver());
  // Transfer needs the code buffer. Without it, Transfer answers LinkNothingToDo, as the last open
  // test shows.
  ASSERT_TRUE(session.AllocateCodeBuffer());
  ASSERT_EQ(session.Open(), LinkOk);

  OutputSettings remote;
  OutputSettings external;
  external.startControl = 1;
  external.outputMode = 1;
  external.repeatCount = 7;

  struct Step {
    const char* what;
    std::function<void()> act;
    bool hasWaveform;
    InstrumentState state;
    OutputStatus kind;
    OutputButtons buttons;  // label is start, transfer, start/stop, P-OUT
  };
  // This pointer lets a step change the instrument's registers behind the session's back.
  SimulatedQdm359* device = driver->Instrument("QD000001");
  const Step steps[] = {
      {"fresh instrument",
       [] {},
       true,
       InstrumentState::NotSet,
       OutputStatus::NotSet,
       {false, true, false, true}},
      {"no waveform in the document",
       [] {},
       false,
       InstrumentState::NotSet,
       OutputStatus::NotSet,
       {false, false, false, true}},
      {"after a transfer",
       [&] { session.Transfer(4, 1, samples, remote); },
       true,
       InstrumentState::Ready,
       OutputStatus::Ready,
       {true, true, true, true}},
      {"started",
       [&] { session.Start(); },
       true,
       InstrumentState::Running,
       OutputStatus::Running,
       {false, false, true, true}},
      {"data valid cleared while running",
       [&] {
         // A data-valid 0 written straight into the instrument, while it runs, turns the next
         // poll's state into Fault.
         const Frame f = WriteFrame(REG_DATA_VALID, 0);
         device->Receive(f.data(), f.size());
         device->PurgeLink();
       },
       true,
       InstrumentState::Fault,
       OutputStatus::Fault,
       {false, true, true, true}},
      {"external trigger, ready",
       [&] { session.Transfer(4, 1, samples, external); },
       true,
       InstrumentState::Ready,
       OutputStatus::Ready,
       {false, true, true, true}},
  };
  for (const Step& step : steps) {
    step.act();
    const PollReport report = session.Poll(step.hasWaveform);
    EXPECT_EQ(report.state, step.state) << step.what;
    EXPECT_EQ(report.statusKind, step.kind) << step.what;
    EXPECT_EQ(session.Buttons(), step.buttons) << step.what;
  }
  // Polling reads the device settings back, and they match the last transfer's settings.
  EXPECT_TRUE(session.DeviceSettingsKnown());
  EXPECT_EQ(session.DeviceSettings(), external);
}

TEST_F(OutputSessionTest, SettingsShowOnlyWhileAWaveformIsHeldAndP_OUTSyncsOncePerConnection) {
  OutputSession session(Driver());
  ASSERT_TRUE(session.AllocateCodeBuffer());
  ASSERT_EQ(session.Open(), LinkOk);
  // P-OUT is written before any poll, and the first poll then reports it once for the box to show.
  ASSERT_EQ(session.WritePortOut(true), LinkOk);

  PollReport first = session.Poll(true);
  EXPECT_EQ(first.portOutToShow, std::optional<bool>(true));
  // A first poll reports no settings change while the instrument is not set.
  EXPECT_FALSE(first.deviceSettingsChanged) << "not set: nothing to show";
  EXPECT_EQ(session.Poll(true).portOutToShow, std::nullopt) << "the box is the user's now";

  ASSERT_EQ(session.Transfer(4, 1, samples, OutputSettings{}), LinkOk);
  // After a transfer, the next poll reports a settings change once.
  EXPECT_TRUE(session.Poll(true).deviceSettingsChanged);
  EXPECT_FALSE(session.Poll(true).deviceSettingsChanged) << "unchanged settings";
  EXPECT_EQ(session.DeviceSettings(), OutputSettings{});

  // Unplugs the instrument. The next poll closes the session and falls back to the unknown
  // settings.
  driver->SetAttached("QD000001", false);
  const PollReport lost = session.Poll(true);
  EXPECT_EQ(lost.state, InstrumentState::NotConnected);
  EXPECT_EQ(lost.statusKind, OutputStatus::NotConnected);
  EXPECT_TRUE(lost.deviceSettingsChanged);
  EXPECT_FALSE(session.IsOpen());
  EXPECT_FALSE(session.DeviceSettingsKnown());
  EXPECT_EQ(session.DeviceSettings(), OutputSession::UnknownSettings());
  EXPECT_EQ(session.Buttons(), (OutputButtons{true, false, false, false})) << "label kept";

  driver->SetAttached("QD000001", true);
  // The poll reopens the session by itself, and it reports P-OUT and the settings again.
  const PollReport back = session.Poll(true);
  EXPECT_EQ(back.state, InstrumentState::Ready);
  EXPECT_EQ(back.portOutToShow, std::optional<bool>(true));
  EXPECT_TRUE(back.deviceSettingsChanged);
}

TEST_F(OutputSessionTest, TransferEncodesWithTheCalibrationOfTheChosenRange) {
  CalibrationLine line0, line1;
  ASSERT_EQ(CalibrationLines(DefaultCalibrationRecord().ToBytes(), line0, line1), LinkOk);
  OutputSession session(Driver());
  ASSERT_TRUE(session.AllocateCodeBuffer());
  ASSERT_EQ(session.Open(), LinkOk);
  // Each range's codes, zero code and period are checked against the same helpers the calibration
  // tests pin.
  for (uint8_t range : {0, 1}) {
    OutputSettings settings;
    settings.outputRange = range;
    ASSERT_EQ(session.Transfer(4, 3, samples, settings), LinkOk);
    const CalibrationLine& line = range ? line1 : line0;
    std::vector<uint16_t> expected(4);
    EncodeSamples(samples, 4, line.gain, line.offset, expected.data());
    const SimulatedQdm359* device = driver->Instrument("QD000001");
    EXPECT_EQ(device->Codes(), expected) << int(range);
    EXPECT_EQ(device->Register(REG_ZERO_CODE), ZeroCode(line.offset));
    // The period register holds the period minus one: a period of 3 is stored as 2.
    EXPECT_EQ(device->Register(REG_PERIOD_LOW), 2);
    EXPECT_EQ(session.Poll(true).state, InstrumentState::Ready);
  }
}

TEST_F(OutputSessionTest, OpensByOrderOrBySerialAndReportsWhatFails) {
  // Replaces the single default device with three: a foreign device first, then two QDM-359s.
  TearDown();
  SimulatedDeviceSetup foreign = Device("A5012345");
  foreign.description = "FT232R USB UART";
  SimulatedDeviceSetup broken = Device("QD000009");
  // Flipping one checksum bit makes this instrument's user area refused.
  broken.calibration.checksum ^= 1;
  Attach({foreign, Device("QD000002"), broken});

  OutputSession first(Driver());
  ASSERT_EQ(first.Open(), LinkOk);
  EXPECT_TRUE(first.IsOpen());
  first.Close();
  // The first open skips the foreign device and opens the first QDM-359 in driver order.
  EXPECT_TRUE(Traced("QD000002 open")) << "the first QDM-359, not the foreign device";

  // An unknown serial fails to open, polls as NotConnected and cannot start.
  OutputSession missing(Driver("QD000404"));
  EXPECT_NE(missing.Open(), LinkOk);
  EXPECT_EQ(missing.Poll(true).state, InstrumentState::NotConnected);
  EXPECT_NE(missing.Start(), LinkOk);

  OutputSession refused(Driver("QD000009"));
  ASSERT_TRUE(refused.AllocateCodeBuffer());
  ASSERT_EQ(refused.Open(), LinkOk);
  EXPECT_EQ(refused.Transfer(4, 1, samples, OutputSettings{}), LinkBadUserArea);
  // The refused transfer leaves data valid cleared, so the instrument stays NotSet.
  EXPECT_EQ(refused.Poll(true).state, InstrumentState::NotSet) << "data valid stays cleared";

  OutputSession noBuffer(Driver("QD000002"));
  ASSERT_EQ(noBuffer.Open(), LinkOk);
  // No AllocateCodeBuffer call was made here, so the transfer has nowhere to encode.
  EXPECT_EQ(noBuffer.Transfer(4, 1, samples, OutputSettings{}), LinkNothingToDo);
}

// A link handed over by the test: the simulated instrument in-process, no driver binding at
// all, with an instrument that can be unplugged. What the link saw is kept by the test, since
// the session owns the link and ends it.
struct LinkRecord {
  // The test owns this record, so the counts survive the session that owns and destroys the link.
  bool attached = true;
  int opens = 0;
  int closes = 0;
};

// Open succeeds only while attached, and each exchange fails with an I/O error while unplugged.
// Otherwise the frame goes to the simulated instrument and its reply is taken back. The user area
// is always the default record.
class InProcessLink final : public InstrumentLink {
 public:
  InProcessLink(SimulatedQdm359& device, LinkRecord& record) : device_(device), record_(record) {}
  LinkStatus Open() override {
    ++record_.opens;
    return record_.attached ? LinkOk : LinkStatus::Driver(kFtDeviceNotFound);
  }
  LinkStatus Reset() override {
    device_.ResetLink();
    return LinkOk;
  }
  LinkStatus Close() override {
    ++record_.closes;
    return LinkOk;
  }
  LinkStatus Transact(const uint8_t* send, uint32_t sendLength, uint8_t* receive,
                      uint32_t receiveLength) override {
    if (!record_.attached) return LinkStatus::Driver(kFtIoError);
    device_.Receive(send, sendLength);
    // A reply shorter than asked for counts as a short transfer.
    return device_.TakeReply(receive, receiveLength) == receiveLength ? LinkOk : LinkShortTransfer;
  }
  LinkStatus ReadUserArea(uint8_t* record) override {
    const CalibrationRecord::Bytes bytes = DefaultCalibrationRecord().ToBytes();
    std::copy(bytes.begin(), bytes.end(), record);
    return LinkOk;
  }

 private:
  SimulatedQdm359& device_;
  LinkRecord& record_;
};

TEST(OutputSessionLink, TheOwnersLinkIsOpenedUsedReopenedAfterALossAndClosed) {
  SimulatedQdm359 device(DefaultCalibrationRecord().ToBytes(), 3);
  LinkRecord link;
  const double samples[2] = {1.0, 2.0};
  {
    OutputSession session(std::make_unique<InProcessLink>(device, link));
    ASSERT_TRUE(session.AllocateCodeBuffer());
    // No Open call is made: the first poll opens the link.
    EXPECT_EQ(session.Poll(true).state, InstrumentState::NotSet) << "opened by the first poll";
    ASSERT_EQ(session.Transfer(2, 1, samples, OutputSettings{}), LinkOk);
    EXPECT_EQ(session.Poll(true).state, InstrumentState::Ready);
    EXPECT_EQ(device.Codes().size(), 2u);

    link.attached = false;
    EXPECT_EQ(session.Poll(true).state, InstrumentState::NotConnected);
    EXPECT_EQ(link.closes, 1) << "a failed read closes the link";
    EXPECT_EQ(session.Poll(true).state, InstrumentState::NotConnected);
    EXPECT_EQ(link.closes, 1) << "a link that did not open is not closed";

    link.attached = true;
    // Three opens in all, counting the failed attempt made while the instrument was unplugged.
    EXPECT_EQ(session.Poll(true).state, InstrumentState::Ready);
    EXPECT_EQ(link.opens, 3);
  }
  EXPECT_EQ(link.closes, 2) << "the session closes its open link when it ends";
}

TEST(OutputTexts, StatusRangeAndFirmware) {
  EXPECT_EQ(OutputStatusText(OutputStatus::Running), "QDM-359 動作中");
  EXPECT_EQ(OutputStatusText(OutputStatus::ClockError), "QDM-359 クロック異常");
  EXPECT_EQ(OutputStatusText(OutputStatus::None), "");
  // Values outside the status, range and firmware tables give empty text, and so does firmware 0.
  EXPECT_EQ(OutputStatusText(static_cast<OutputStatus>(9)), "");
  EXPECT_EQ(OutputRangeText(1), "レンジ：0V～+10V");
  EXPECT_EQ(OutputRangeText(2), "");
  EXPECT_EQ(FirmwareText(3), "Ver.3");
  EXPECT_EQ(FirmwareText(0), "");
}

}  // namespace
}  // namespace zel
