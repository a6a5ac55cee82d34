// The instrument selection's list: attached instruments marked or appended, within its bound.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "instrument/DriverLibrary.h"
#include "instrument/InstrumentList.h"
#include "simulator/SimulatedDriver.h"

namespace zel {
namespace {

class InstrumentListTest : public ::testing::Test {
 protected:
  // Rebuilds the driver with the given serials in order and, if foreign is not empty, adds one
  // more device with a different description. An ASSERT failure here returns only from this
  // helper.
  void Attach(const std::vector<std::string>& serials, const std::string& foreign = {}) {
    std::vector<SimulatedDeviceSetup> devices;
    for (const std::string& serial : serials) {
      SimulatedDeviceSetup setup;
      setup.serial = serial;
      devices.push_back(setup);
    }
    if (!foreign.empty()) {
      SimulatedDeviceSetup setup;
      setup.description = "FT232R USB UART";
      setup.serial = foreign;
      devices.push_back(setup);
    }
    driver = std::make_unique<SimulatedDriver>(devices);
    library = DriverLibrary::InProcess(SimulatedDriverEntryPoints(*driver));
    ASSERT_TRUE(library->Loaded());
  }

  // Makes count unnamed, unconnected entries with serials R0, R1, and so on, so entry i has serial
  // "R" + i.
  static std::vector<InstrumentEntry> Numbered(std::size_t count) {
    std::vector<InstrumentEntry> list;
    for (std::size_t i = 0; i < count; ++i) list.push_back({"R" + std::to_string(i), "", false});
    return list;
  }

  std::unique_ptr<SimulatedDriver> driver;
  std::shared_ptr<DriverLibrary> library;
};

TEST_F(InstrumentListTest, KnownInstrumentsAreMarkedAndNewOnesAppendedInDriverOrder) {
  // The device with the foreign description is left out of the attached serials.
  Attach({"QD000009", "QD000001", "qd000001"}, "A5012345");
  EXPECT_EQ(AttachedInstrumentSerials(*library),
            (std::vector<std::string>{"QD000009", "QD000001", "qd000001"}));
  std::vector<InstrumentEntry> list = {{"QD000001", "bench", false}, {"QD000005", "", false}};
  // QD000001 keeps its name and is marked, and QD000005, which is not attached, stays unmarked.
  // The attached serials not yet listed are appended in the driver's order.
  AddAttachedInstruments(*library, list);
  // Serial numbers compare byte for byte: a different letter case is another instrument.
  EXPECT_EQ(list, (std::vector<InstrumentEntry>{{"QD000001", "bench", true},
                                                {"QD000005", "", false},
                                                {"QD000009", "", true},
                                                {"qd000001", "", true}}));
}

// The bound is 256. R3 is already entry 3, so two serials are new: 254 + 2 fills the list exactly,
// 255 leaves room for only one, and 256 adds nothing.
TEST_F(InstrumentListTest, TheListNeverGrowsPastItsBound) {
  Attach({"QD000001", "QD000002", "R3"});
  struct Case {
    std::size_t remembered;
    std::size_t size;
    bool r3Connected;
  };
  // A full list is not enumerated, so even its attached entry stays unmarked.
  for (const Case c : {Case{254, 256, true}, Case{255, 256, true}, Case{256, 256, false}}) {
    std::vector<InstrumentEntry> list = Numbered(c.remembered);
    AddAttachedInstruments(*library, list);
    EXPECT_EQ(list.size(), c.size) << c.remembered;
    // list[3] is "R3", which is attached.
    EXPECT_EQ(list[3].connected, c.r3Connected) << c.remembered;
  }
}

TEST_F(InstrumentListTest, TagShowsTheNameOrElseTheSerialNumber) {
  // The tag is the name, or the serial when the name is empty, in brackets and followed by a
  // space.
  EXPECT_EQ(InstrumentTag({"QD000001", "bench", false}), "[bench] ");
  EXPECT_EQ(InstrumentTag({"QD000001", "", false}), "[QD000001] ");
}

}  // namespace
}  // namespace zel
