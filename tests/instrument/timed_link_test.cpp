// The simulated bus as a real link behaves: replies that come late or not at all, a rate the
// bytes move at, a configuration taken while the bus is in use; and the output window's
// requests as its link thread runs them, a watched transfer ended part way included.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "instrument/DeviceCommands.h"
#include "instrument/DriverLibrary.h"
#include "instrument/DriverLink.h"
#include "instrument/OutputRequest.h"
#include "simulator/SimulatedDriver.h"
#include "simulator/SimulatorConfig.h"
#include "tests/LinkStatusPrinter.h"

namespace zel {
namespace {

// The devices are returned even when the parser refuses the text, so a caller can still check
// their count. EXPECT_TRUE records the failure together with the parser's error message, and the
// test then carries on.
std::vector<SimulatedDeviceSetup> Parse(const std::string& text) {
  std::vector<SimulatedDeviceSetup> devices;
  std::string error;
  EXPECT_TRUE(ParseSimulatorConfig(text, devices, error)) << error;
  return devices;
}

// Runs a simulated driver through an in-process DriverLibrary and gathers every trace line it
// writes into trace. Attach has to run before Open or TraceOf has anything to work with.
class TimedLinkTest : public ::testing::Test {
 protected:
  // Each call replaces any earlier driver and library. The lambda captures this, so the driver
  // pushes its lines into this fixture's vector while it runs. Because ASSERT_TRUE sits in a void
  // helper, a failed load returns only from Attach, but the failure is still recorded.
  void Attach(const std::string& config) {
    driver = std::make_unique<SimulatedDriver>(
        Parse(config), [this](const std::string& line) { trace.push_back(line); });
    library = DriverLibrary::InProcess(SimulatedDriverEntryPoints(*driver));
    ASSERT_TRUE(library->Loaded());
  }
  // Opened as the program opens it, with short timeouts so that waiting them out is quick.
  std::unique_ptr<DriverLink> Open(uint32_t readTimeout, uint32_t writeTimeout) {
    // Open's result is only EXPECTed, so the link comes back even when opening failed, and the
    // caller sees that failure in its own later checks.
    auto link = std::make_unique<DriverLink>(library, "", LinkTimeouts{readTimeout, writeTimeout});
    EXPECT_EQ(link->Open(), LinkOk);
    return link;
  }
  // Trace lines read "<serial> <kind> <detail>", and this keeps the detail of every line whose
  // second word is kind. For example, "QD000001 write-timeout 80 of 100" has its space at 8. Its
  // 14 characters from 9 match "write-timeout ", and the kept text starts at 8 + 13 + 2 = 23,
  // giving "80 of 100".
  std::vector<std::string> TraceOf(const std::string& kind) const {
    std::vector<std::string> found;
    for (const std::string& line : trace) {
      const auto space = line.find(' ');
      if (line.compare(space + 1, kind.size() + 1, kind + " ") == 0)
        found.push_back(line.substr(space + kind.size() + 2));
    }
    return found;
  }

  // Members are destroyed in reverse order of declaration, so library, built from this driver's
  // entry points, goes before driver does.
  std::unique_ptr<SimulatedDriver> driver;
  std::shared_ptr<DriverLibrary> library;
  std::vector<std::string> trace;
};

// The second [device] section sets neither key, so it stays untimed. A rate that is not a number
// and a negative delay are both refused.
TEST(SimulatorConfigTiming, ReadsRateAndDelayAndLeavesAnUntimedLinkByDefault) {
  const auto devices = Parse("[device]\nlink-rate = 1000000\nreply-delay = 5\n[device]\n");
  ASSERT_EQ(devices.size(), 2u);
  EXPECT_EQ(devices[0].linkRate, 1000000u);
  EXPECT_EQ(devices[0].replyDelayMs, 5u);
  EXPECT_TRUE(devices[0].TimedLink());
  EXPECT_FALSE(devices[1].TimedLink());
  std::vector<SimulatedDeviceSetup> refused;
  std::string error;
  EXPECT_FALSE(ParseSimulatorConfig("[device]\nlink-rate = fast\n", refused, error));
  EXPECT_FALSE(ParseSimulatorConfig("[device]\nreply-delay = -5\n", refused, error));
}

// The device answers 60 ms after being asked, which is past a 20 ms read timeout.
TEST_F(TimedLinkTest, AReplyLaterThanTheReadTimeoutIsAShortReadAndComesLater) {
  Attach("[device]\nreply-delay = 60\n");
  auto link = Open(20, 3000);
  DeviceStatus status;
  EXPECT_EQ(DevReadStatus(*link, status), LinkShortTransfer) << "not within 20 ms";
  // The first link is closed before a second one opens the same device.
  EXPECT_EQ(link->Close(), LinkOk);

  // Within the timeout the same reply is waited for and taken.
  auto patient = Open(200, 3000);
  // This read waits up to 200 ms, more than the 60 ms delay, so the reply arrives inside the
  // timeout.
  EXPECT_EQ(DevReadStatus(*patient, status), LinkOk);
  EXPECT_EQ(status.firmwareVersion, 1);
}

TEST_F(TimedLinkTest, ASilentInstrumentIsWaitedForUntilTheTimeout) {
  // With silent-after = 1 the first status read is answered and the next is not. That read then
  // waits out the 30 ms read timeout and comes back short.
  Attach("[device]\nreply-delay = 1\nsilent-after = 1\n");
  auto link = Open(30, 3000);
  DeviceStatus status;
  EXPECT_EQ(DevReadStatus(*link, status), LinkOk);
  EXPECT_EQ(DevReadStatus(*link, status), LinkShortTransfer);
}

TEST_F(TimedLinkTest, AWriteSlowerThanItsTimeoutDeliversWhatTheRateAllows) {
  // 2000 bytes per second and 40 ms: 80 bytes of a 100-byte block.
  Attach("[device]\nlink-rate = 2000\n");
  // Only the 40 ms write timeout is short; the 1000 ms read timeout keeps replies out of the way.
  auto link = Open(1000, 40);
  // 50 codes of two bytes each make the 100-byte block.
  const std::vector<uint16_t> codes(50, 0x0800);
  EXPECT_EQ(DevWriteLengths(*link, 50, 1), LinkOk);
  EXPECT_EQ(DevWriteSamples(*link, codes.data(), 100), LinkShortTransfer);
  // 2000 bytes per second for 0.040 s is 80 bytes, which the trace reports against the full 100.
  EXPECT_EQ(TraceOf("write-timeout"), std::vector<std::string>{"80 of 100"});
}

// Reconfigure changes the simulated bus under handles that are still open. Q2 marked attached = no
// fails I/O on its open link and refuses a new open. Back on the bus, Q2 keeps its port-out state,
// a new Q3 shows its configured firmware, and leaving Q1 out removes it.
TEST_F(TimedLinkTest, ANewConfigurationUnplugsAndReplugsWhileTheBusIsInUse) {
  Attach("[device]\nserial = Q1\n[device]\nserial = Q2\n");
  DriverLink link(library, "Q2");
  ASSERT_EQ(link.Open(), LinkOk);
  // Port-out is set before the unplug so that a later read can show Q2 kept it.
  ASSERT_EQ(DevWritePortOut(link, true), LinkOk);

  driver->Reconfigure(Parse("[device]\nserial = Q1\n[device]\nserial = Q2\nattached = no\n"));
  DeviceStatus status;
  EXPECT_EQ(DevReadStatus(link, status), LinkStatus::Driver(kFtIoError))
      << "unplugged under an open handle";
  link.Close();
  EXPECT_EQ(link.Open(), LinkStatus::Driver(kFtDeviceNotFound));

  // Plugged back in (and a third device with it), Q2 still holds what it was sent.
  driver->Reconfigure(
      Parse("[device]\nserial = Q1\n[device]\nserial = Q2\n[device]\nserial = Q3\n"
            "firmware = 4\n"));
  // A fresh link is used because the first one was closed and its open refused.
  DriverLink again(library, "Q2");
  ASSERT_EQ(again.Open(), LinkOk);
  ASSERT_EQ(DevReadStatus(again, status), LinkOk);
  EXPECT_TRUE(status.portOut);
  again.Close();
  // Checked for null before the next line dereferences it.
  ASSERT_NE(driver->Instrument("Q3"), nullptr);
  EXPECT_EQ(driver->Instrument("Q3")->Status().firmwareVersion, 4);

  // A configuration that no longer names Q1 pulls it out.
  driver->Reconfigure(Parse("[device]\nserial = Q2\n"));
  // Even a temporary link can no longer open Q1 once the configuration stops naming it.
  EXPECT_EQ(DriverLink(library, "Q1").Open(), LinkStatus::Driver(kFtDeviceNotFound));
}

TEST_F(TimedLinkTest, AWatchedBlockGoesOutInPiecesWithTheSameFramesAndCodes) {
  Attach("");
  // count = 1.5 × kBlockPieceBytes + 7 samples, which is 3 × kBlockPieceBytes + 14 bytes.
  const uint32_t count = 3 * kBlockPieceBytes / 2 + 7;  // two pieces and a bit
  std::vector<double> samples(count);
  // i % 21 runs 0 … 20, so the samples cycle from -5.0 to 5.0 in steps of 0.5.
  for (uint32_t i = 0; i < count; ++i) samples[i] = (i % 21) * 0.5 - 5.0;
  OutputSession session(std::make_unique<DriverLink>(library));
  ASSERT_TRUE(session.AllocateCodeBuffer());
  ASSERT_EQ(session.Open(), LinkOk);
  ASSERT_EQ(session.Transfer(count, 3, samples.data(), OutputSettings{}), LinkOk);
  // The frames and codes from the single-call transfer are the reference that the watched transfer
  // must match.
  const auto framesWhole = TraceOf("in");
  const auto codesWhole = driver->Instrument("QD000001")->Codes();

  trace.clear();
  std::vector<uint32_t> reported;
  ASSERT_EQ(session.Transfer(count, 3, samples.data(), OutputSettings{},
                             [&](uint32_t sent, uint32_t total) {
                               // The total is counted in bytes, two per sample, as in the 50-code,
                               // 100-byte write above.
                               EXPECT_EQ(total, 2 * count);
                               reported.push_back(sent);
                               return true;
                             }),
            LinkOk);
  EXPECT_EQ(TraceOf("in"), framesWhole);
  EXPECT_EQ(driver->Instrument("QD000001")->Codes(), codesWhole);
  // A report comes before each piece and one comes at the end. With 3 × kBlockPieceBytes + 14
  // bytes, pieces start at 0, 1, 2 and 3 piece sizes, the last one being 14 bytes, and the final
  // report is the whole 2 * count.
  EXPECT_EQ(reported, (std::vector<uint32_t>{0, kBlockPieceBytes, 2 * kBlockPieceBytes,
                                             3 * kBlockPieceBytes, 2 * count}));
}

TEST_F(TimedLinkTest, RequestsRunAsTheWindowAsksAndAnEndedTransferResetsTheLink) {
  Attach("");
  OutputSession session(std::make_unique<DriverLink>(library));
  ASSERT_TRUE(session.AllocateCodeBuffer());
  OutputRequest connect;
  connect.kind = OutputRequestKind::Connect;
  connect.hasWaveform = true;
  // Connecting with a waveform present leaves the status unset and flags the device settings as
  // changed.
  OutputResult result = RunOutputRequest(session, connect);
  EXPECT_EQ(result.report.statusKind, OutputStatus::NotSet);
  EXPECT_TRUE(result.report.deviceSettingsChanged);
  EXPECT_EQ(result.report.buttons, (OutputButtons{false, true, false, true}));

  // 2 × kBlockPieceBytes samples make 4 × kBlockPieceBytes bytes, which is four pieces.
  const std::vector<double> samples(2 * kBlockPieceBytes, 1.0);
  OutputRequest transfer;
  transfer.kind = OutputRequestKind::Transfer;
  transfer.sampleCount = static_cast<uint32_t>(samples.size());
  transfer.samplingTime100 = 1;
  transfer.samples = samples.data();
  result = RunOutputRequest(session, transfer);
  EXPECT_EQ(result.status, LinkOk);
  // A transfer that ran to its end does not count as ended.
  EXPECT_FALSE(session.TransferEnded());
  OutputRequest poll;
  poll.hasWaveform = true;
  // A request left at its default kind reports Ready once the transfer has completed.
  EXPECT_EQ(RunOutputRequest(session, poll).report.statusKind, OutputStatus::Ready);

  // The window closes after the first piece: the block is cut there and the link reset.
  trace.clear();
  // The callback lets the transfer go on only at the report where sent is 0. The report after the
  // first piece therefore stops it, so the trace shows 16384 of 65536 bytes, one of four pieces.
  result = RunOutputRequest(session, transfer, [](uint32_t sent, uint32_t) { return sent == 0; });
  EXPECT_NE(result.status, LinkOk);
  EXPECT_TRUE(session.TransferEnded());
  EXPECT_FALSE(session.IsOpen());
  // The last four trace lines must come in this order: reset, the cut block, purge and close.
  const std::vector<std::string> tail(trace.end() - 4, trace.end());
  EXPECT_EQ(tail,
            (std::vector<std::string>{"QD000001 reset", "QD000001 block-aborted 16384 of 65536",
                                      "QD000001 purge 3", "QD000001 close"}));
  EXPECT_EQ(RunOutputRequest(session, poll).report.statusKind, OutputStatus::NotSet)
      << "reopened by the next poll, without a valid waveform";

  OutputRequest portOut;
  portOut.kind = OutputRequestKind::PortOut;
  portOut.portOut = true;
  // The port-out request reopens the link and reaches the instrument.
  EXPECT_EQ(RunOutputRequest(session, portOut).status, LinkOk);
  EXPECT_TRUE(driver->Instrument("QD000001")->Status().portOut);
  driver->SetAttached("QD000001", false);
  OutputRequest start;
  start.kind = OutputRequestKind::Start;
  // With the instrument detached, a start request cannot succeed.
  EXPECT_NE(RunOutputRequest(session, start).status, LinkOk);
}

}  // namespace
}  // namespace zel
