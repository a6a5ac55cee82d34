// The link over a driver library object: statuses that keep the driver's numbers apart from
// the link's own, a library that outlives its links, and links over a library that did not
// load, which answer instead of calling entry points that are not there.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "instrument/DriverLibrary.h"
#include "instrument/DriverLink.h"
#include "instrument/InstrumentList.h"
#include "simulator/SimulatedDriver.h"
#include "tests/LinkStatusPrinter.h"

namespace zel {
namespace {

// Driver() wraps a driver status, and a driver's 0 equals LinkOk. The link's own codes 19–21
// report FromDriver() false, so they differ from driver statuses that have the same Code().
TEST(LinkStatus, DriverStatusesStayApartFromTheLinksOwnCodes) {
  struct Case {
    const char* name;
    LinkStatus status;
    bool ok;
    bool fromDriver;
    uint32_t code;
  };
  const Case cases[] = {
      {"ok", LinkOk, true, false, 0},
      {"a driver's 0 is success", LinkStatus::Driver(kFtOk), true, false, 0},
      {"device not found", LinkStatus::Driver(kFtDeviceNotFound), false, true, 2},
      {"the driver's own 19", LinkStatus::Driver(19), false, true, 19},
      {"nothing to do", LinkNothingToDo, false, false, 19},
      {"bad user area", LinkBadUserArea, false, false, 20},
      {"short transfer", LinkShortTransfer, false, false, 21},
  };
  for (const Case& c : cases) {
    // Labels each failure with its case name.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.status.Ok(), c.ok);
    EXPECT_EQ(c.status.FromDriver(), c.fromDriver);
    EXPECT_EQ(c.status.Code(), c.code);
  }
  EXPECT_EQ(LinkStatus::Driver(kFtOk), LinkOk);
  EXPECT_NE(LinkStatus::Driver(19), LinkNothingToDo) << "same number, another meaning";
  EXPECT_NE(LinkStatus::Driver(21), LinkShortTransfer);
}

class DriverLinkTest : public ::testing::Test {
 protected:
  // One simulated device, Q1, whose driver calls are each recorded as a line in trace. The tests
  // compare these lines.
  void SetUp() override {
    SimulatedDeviceSetup q1;
    q1.serial = "Q1";
    driver = std::make_unique<SimulatedDriver>(
        std::vector<SimulatedDeviceSetup>{q1},
        [this](const std::string& line) { trace.push_back(line); });
  }

  std::unique_ptr<SimulatedDriver> driver;
  std::vector<std::string> trace;
};

TEST_F(DriverLinkTest, ALinkKeepsItsLibraryAndClosesItsDeviceWhenItEnds) {
  // InProcess binds the simulated driver's entry points instead of loading a file.
  auto library = DriverLibrary::InProcess(SimulatedDriverEntryPoints(*driver));
  ASSERT_TRUE(library->Loaded());
  // The weak_ptr watches the library without keeping it alive. Once the library is moved into the
  // link, only the link holds it.
  const std::weak_ptr<DriverLibrary> held = library;
  auto link = std::make_unique<DriverLink>(std::move(library), "Q1");
  ASSERT_EQ(link->Open(), LinkOk);
  // A second Open still answers LinkOk, and the trace below shows a single "Q1 open".
  EXPECT_EQ(link->Open(), LinkOk) << "already open";
  EXPECT_FALSE(held.expired()) << "the link holds the library";
  link.reset();
  EXPECT_TRUE(held.expired());
  // Opening the device resets it, purges it and sets its timeouts. Ending the link adds only the
  // close.
  EXPECT_EQ(trace, (std::vector<std::string>{"Q1 open", "Q1 reset", "Q1 purge 3",
                                             "Q1 timeouts 1000 3000", "Q1 close"}));
}

TEST_F(DriverLinkTest, AClosedLinkAnswersWithoutCallingTheDriver) {
  DriverLink link(DriverLibrary::InProcess(SimulatedDriverEntryPoints(*driver)), "Q1");
  uint8_t frame[6] = {0xB4, 0x00, 0x01, 0x00, 0x00, 0x4B};
  uint8_t record[kUserAreaBytes] = {};
  // Before Open, each call returns the driver's invalid-handle status. Close of a link that never
  // opened still answers LinkOk.
  EXPECT_EQ(link.Transact(frame, 6, frame, 6), LinkStatus::Driver(kFtInvalidHandle));
  EXPECT_EQ(link.ReadUserArea(record), LinkStatus::Driver(kFtInvalidHandle));
  EXPECT_EQ(link.Reset(), LinkStatus::Driver(kFtInvalidHandle));
  EXPECT_EQ(link.Close(), LinkOk);
  EXPECT_TRUE(trace.empty());
}

// A library that did not bind has no entry points to call: its links and its enumeration say
// so instead of jumping through null pointers.
TEST_F(DriverLinkTest, NothingIsCalledThroughALibraryThatDidNotLoad) {
  // Two libraries fail to bind: one in-process with its user-area read entry removed, and one
  // loaded from a path that does not exist.
  DriverEntryPoints incomplete = SimulatedDriverEntryPoints(*driver);
  incomplete.eeUaRead = nullptr;
  const auto missing = DriverLibrary::Load("/nonexistent/libftd2xx.so");
  for (const auto& library : {DriverLibrary::InProcess(incomplete), missing}) {
    SCOPED_TRACE(library->Status().file);
    ASSERT_FALSE(library->Loaded());
    DriverLink link(library);
    EXPECT_EQ(link.Open(), LinkStatus::Driver(kFtDeviceNotFound));
    uint8_t frame[6] = {};
    EXPECT_EQ(link.Transact(frame, 6, frame, 6), LinkStatus::Driver(kFtInvalidHandle));
    char slot[kSerialSlotBytes] = {};
    char* slots[] = {slot, nullptr};
    // The count starts at 99, so the check below shows that a failed listing writes 0.
    uint32_t count = 99;
    EXPECT_FALSE(ListInstruments(*library, slots, &count).Ok());
    EXPECT_EQ(count, 0u);
    EXPECT_TRUE(AttachedInstrumentSerials(*library).empty());
    EXPECT_FALSE(library->SetUsbIds(0x0403, 0x6015));
  }
  // The status names the first missing entry by the driver's function name.
  EXPECT_EQ(DriverLibrary::InProcess(incomplete)->Status().missingEntry, "FT_EE_UARead");
  EXPECT_EQ(missing->Status().state, DriverLibraryStatus::State::kNotFound);
  EXPECT_TRUE(trace.empty());
}

}  // namespace
}  // namespace zel
