// The link against the simulator library, through dlopen: binding, listing and opening.
#include <dlfcn.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "SimulatorFixture.h"
#include "instrument/DriverLink.h"
#include "instrument/InstrumentList.h"
#include "instrument/ProgramDriver.h"
#include "simulator/SimulatedDriver.h"

namespace zel {
namespace {

TEST_F(SimulatorTest, BindingNeedsEveryEntryPointAndUnloadsOnFree) {
  const std::string simulator = getenv(kDeviceLibraryVariable);
  for (const char* other : {"libc.so.6", "/nonexistent/libftd2xx.so"}) {
    setenv(kDeviceLibraryVariable, other, 1);
    EXPECT_FALSE(DriverLibrary::Load(DefaultDriverLibraryFile())->Loaded()) << other;
  }
  setenv(kDeviceLibraryVariable, simulator.c_str(), 1);
  Load("");
  EXPECT_TRUE(library_->Loaded());
  library_.reset();
  // Unloaded for real: the next load starts a fresh simulator with a fresh configuration.
  EXPECT_EQ(dlopen(simulator.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);
}

// Two driver libraries bound side by side, one from its file and one in-process: each link
// reaches the instruments of its own library, as a program that chose its driver at run time.
TEST_F(SimulatorTest, TwoDriverLibrariesServeTheirOwnInstrumentsSideBySide) {
  Load("[device]\nserial = F1\n");
  SimulatedDeviceSetup inProcess;
  inProcess.serial = "P1";
  SimulatedDriver driver({inProcess});
  const auto other = DriverLibrary::InProcess(SimulatedDriverEntryPoints(driver));
  ASSERT_TRUE(other->Loaded());
  EXPECT_EQ(AttachedInstrumentSerials(*library_), std::vector<std::string>{"F1"});
  EXPECT_EQ(AttachedInstrumentSerials(*other), std::vector<std::string>{"P1"});

  DriverLink fromFile(library_), fromProcess(other);
  ASSERT_EQ(fromFile.Open(), LinkOk);
  ASSERT_EQ(fromProcess.Open(), LinkOk);
  const uint8_t portOutOn[6] = {0xD2, 0x00, 0x0A, 0x01, 0x00, 0x2D};
  uint8_t reply[6] = {};
  ASSERT_EQ(fromProcess.Transact(portOutOn, 6, reply, 6), LinkOk);
  EXPECT_TRUE(driver.Instrument("P1")->Status().portOut);
  EXPECT_EQ(DriverLink(library_, "P1").Open(), LinkStatus::Driver(kFtDeviceNotFound));
  EXPECT_EQ(Trace(), (std::vector<std::string>{"F1 open", "F1 reset", "F1 purge 3",
                                               "F1 timeouts 1000 3000"}));
}

struct ListCase {
  const char* name;
  const char* config;
  int slots;
  std::vector<std::string> serials;
};

TEST_F(SimulatorTest, ListsOnlyInstrumentsWithReadableSerialsIntoTheSlots) {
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
    // Guard bytes after every slot show that nothing is written past its 10 bytes.
    std::vector<std::array<char, kSerialSlotBytes + 4>> storage(c.slots);
    std::vector<char*> slots;
    for (auto& s : storage) {
      s.fill('#');
      slots.push_back(s.data());
    }
    slots.push_back(nullptr);
    uint32_t count = 99;
    EXPECT_EQ(ListInstruments(*library_, slots.data(), &count), LinkOk);
    ASSERT_EQ(count, c.serials.size());
    for (uint32_t i = 0; i < count; ++i) EXPECT_EQ(std::string(slots[i]), c.serials[i]);
    for (auto& s : storage) EXPECT_EQ(std::string(s.data() + kSerialSlotBytes, 4), "####");
    library_.reset();
  }
}

// A bridge with its own USB ids is invisible to the Linux driver until FT_SetVIDPID names
// them; the default ids stay listed as well.
TEST_F(SimulatorTest, OwnUsbIdsAreListedOnceTheDriverIsToldThem) {
  Load(
      "[device]\nserial = Q1\n[device]\nserial = Q2\nusb-id = 0403:6015\n"
      "[device]\nserial = Q3\nusb-id = 1234:ABCD\n");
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
  EXPECT_EQ(listed(), std::vector<std::string>{"Q1"});
  DriverLink q2(library_, "Q2");
  EXPECT_EQ(q2.Open(), LinkStatus::Driver(kFtDeviceNotFound));

  ASSERT_TRUE(library_->SetUsbIds(0x0403, 0x6015));
  EXPECT_EQ(listed(), (std::vector<std::string>{"Q1", "Q2"}));
  ASSERT_EQ(q2.Open(), LinkOk);
}

// The program's driver: the library the variable names, told the bridge's own USB ids from
// the settings file; without such ids, or without the library, nothing more is listed.
TEST_F(SimulatorTest, TheProgramsDriverTakesTheUsbIdsOfTheSettingsFile) {
  Load("[device]\nserial = Q1\n[device]\nserial = Q2\nusb-id = 0403:6015\n");
  library_.reset();
  IniFile plain(dir_ + "/plain.ini");
  IniFile own(dir_ + "/own.ini");
  ASSERT_TRUE(own.WriteString("QDM-359", "VID", "0403"));
  ASSERT_TRUE(own.WriteString("QDM-359", "PID", "6015"));
  const auto withoutIds = LoadProgramDriver(plain);
  ASSERT_TRUE(withoutIds->Loaded());
  EXPECT_EQ(AttachedInstrumentSerials(*withoutIds), std::vector<std::string>{"Q1"});
  const auto withIds = LoadProgramDriver(own);
  EXPECT_EQ(AttachedInstrumentSerials(*withIds), (std::vector<std::string>{"Q1", "Q2"}));

  setenv(kDeviceLibraryVariable, "/nonexistent/libftd2xx.so", 1);
  const auto missing = LoadProgramDriver(own);
  EXPECT_FALSE(missing->Loaded());
  EXPECT_EQ(missing->Status().file, "/nonexistent/libftd2xx.so");
  setenv(kDeviceLibraryVariable, QDM359SIM_LIBRARY, 1);
}

TEST(DriverLibrary, TheUsbIdCallIsOptional) {
  SimulatedDriver driver({SimulatedDeviceSetup()});
  DriverEntryPoints entry = SimulatedDriverEntryPoints(driver);
  entry.setVidPid = nullptr;
  const auto library = DriverLibrary::InProcess(entry);
  ASSERT_TRUE(library->Loaded());
  EXPECT_FALSE(library->SetUsbIds(0x0403, 0x6015));
  EXPECT_FALSE(DriverLibrary::InProcess({})->SetUsbIds(0x0403, 0x6015)) << "nothing bound";
}

TEST_F(SimulatorTest, OpensBySerialOrFirstByDescriptionAndPreparesTheDevice) {
  Load(
      "[device]\ndescription = QDM-359X\nserial = X1\n"
      "[device]\nserial = Q1\n[device]\nserial = Q2\n");
  DriverLink q2(library_, "Q2"), first(library_), missing(library_, "Q9");
  ASSERT_EQ(q2.Open(), LinkOk);
  ASSERT_EQ(first.Open(), LinkOk);
  EXPECT_EQ(missing.Open(), LinkStatus::Driver(2));  // the driver's "device not found"
  EXPECT_EQ(q2.Close(), LinkOk);
  EXPECT_EQ(first.Close(), LinkOk);
  const std::vector<std::string> expected = {
      "Q2 open",  "Q2 reset", "Q2 purge 3", "Q2 timeouts 1000 3000",
      "Q1 open",  "Q1 reset", "Q1 purge 3", "Q1 timeouts 1000 3000",
      "Q2 close", "Q1 close"};
  EXPECT_EQ(Trace(), expected);
}

struct PrepareCase {
  const char* fault;
  uint32_t status;
};

TEST_F(SimulatorTest, AFailedPreparationReturnsItsStatusAndLeavesTheDeviceClosed) {
  const PrepareCase cases[] = {{"fail-open = 3", 3},
                               {"fail-reset = 4", 4},
                               {"fail-purge = 5", 5},
                               {"fail-timeouts = 18", 18}};
  for (const PrepareCase& c : cases) {
    SCOPED_TRACE(c.fault);
    Load(std::string("[device]\nserial = Q1\n") + c.fault + "\n");
    EXPECT_EQ(DriverLink(library_, "Q1").Open(), LinkStatus::Driver(c.status));
    const auto trace = Trace();
    const long opens = std::count(trace.begin(), trace.end(), "Q1 open");
    const long closes = std::count(trace.begin(), trace.end(), "Q1 close");
    EXPECT_EQ(opens, closes);
    library_.reset();
  }
}

TEST_F(SimulatorTest, TransactHalvesAndTheNothingToDoCases) {
  Load("");
  DriverLink h(library_);
  ASSERT_EQ(h.Open(), LinkOk);
  const uint8_t frame[6] = {0xB4, 0x00, 0x01, 0x00, 0x00, 0x4B};
  uint8_t reply[6] = {};
  EXPECT_EQ(h.Transact(nullptr, 6, nullptr, 6), LinkNothingToDo);
  EXPECT_EQ(h.Transact(frame, 0, reply, 0), LinkNothingToDo);
  // A send half alone does not read: the reply is still there for a receive half alone.
  EXPECT_EQ(h.Transact(frame, 6, reply, 0), LinkOk);
  EXPECT_EQ(h.Transact(nullptr, 0, reply, 6), LinkOk);
  EXPECT_EQ(reply[0], 0xB4);
  // Nothing more to read: a timeout is a short read.
  EXPECT_EQ(h.Transact(nullptr, 0, reply, 6), LinkShortTransfer);
}

// A configuration that is not a readable regular file attaches nothing and says why; a FIFO
// does not hang the load.
TEST_F(SimulatorTest, AConfigurationThatIsNoReadableFileAttachesNothing) {
  const std::string folder = dir_ + "/folder.conf", fifo = dir_ + "/fifo.conf";
  const std::string locked = dir_ + "/locked.conf";
  std::filesystem::create_directory(folder);
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::ofstream(locked) << "[device]\nserial = Q1\n";
  std::filesystem::permissions(locked, std::filesystem::perms::none);
  struct Case {
    std::string path;
    std::string why;
  };
  std::vector<Case> cases = {{folder, "cannot read: a folder"},
                             {fifo, "cannot read: not a regular file"}};
  // Root reads any file whatever its permissions.
  if (geteuid() != 0) cases.push_back({locked, "cannot open: Permission denied"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    setenv("QDM359_SIM_CONFIG", c.path.c_str(), 1);
    setenv("QDM359_SIM_TRACE", (dir_ + "/trace.txt").c_str(), 1);
    testing::internal::CaptureStderr();
    library_ = DriverLibrary::Load(DefaultDriverLibraryFile());
    ASSERT_TRUE(library_->Loaded());
    char slot[kSerialSlotBytes] = {};
    char* slots[] = {slot, nullptr};
    uint32_t count = 99;
    EXPECT_EQ(ListInstruments(*library_, slots, &count), LinkOk);
    EXPECT_EQ(count, 0u);
    library_.reset();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "qdm359sim: " + c.path + ": " + c.why + "\n");
    EXPECT_EQ(Trace(), std::vector<std::string>{"config-error " + c.why});
  }
}

}  // namespace
}  // namespace zel
