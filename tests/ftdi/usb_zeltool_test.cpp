// zeltool on a system with only its own driver: no libftd2xx.so, no ZEL_FTD2XX_LIBRARY, no
// Driver= in ZEL.INI. It binds libzelftdi.so from the program's library folder and reaches the
// QDM-359 behind the emulated bridge, which this test program answers for it.
#include <stdlib.h>

#include <cstdio>
#include <memory>

#include "EmulatedBus.h"
#include "instrument/Calibration.h"
#include "simulator/SimulatorConfig.h"
#include "tests/tool/ToolRun.h"

namespace zel {
namespace {

class UsbZeltoolTest : public ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    std::vector<SimulatedDeviceSetup> devices;
    std::string error;
    ASSERT_TRUE(
        ParseSimulatorConfig("[device]\nserial = QD000001\n[device]\nserial = QD000002\n"
                             "firmware = 3\n",
                             devices, error));
    bus_ = std::make_unique<testing_support::EmulatedBus>(devices);
  }
  // zeltool as a user runs it: the bus's environment, and nothing that names a driver.
  ToolOutcome Usb(const std::vector<std::string>& args) const {
    std::vector<std::pair<std::string, std::string>> env = {{"XDG_STATE_HOME", Path("state")},
                                                            {"XDG_RUNTIME_DIR", Path("")}};
    for (const std::string& variable : bus_->Environment()) {
      const auto equals = variable.find('=');
      env.emplace_back(variable.substr(0, equals), variable.substr(equals + 1));
    }
    unsetenv("ZEL_FTD2XX_LIBRARY");
    return Run(args, env);
  }

  std::unique_ptr<testing_support::EmulatedBus> bus_;
};

TEST_F(UsbZeltoolTest, ListsUploadsStartsAndReadsTheStatusThroughLibzelftdi) {
  EXPECT_EQ(Usb({"devices"}).out, "QD000001\nQD000002\n");
  EXPECT_EQ(Usb({"devices", "--json"}).out,
            "{\"instruments\":[\"QD000001\",\"QD000002\"],\"devices\":["
            "{\"serial\":\"QD000001\",\"description\":\"QDM-359\"},"
            "{\"serial\":\"QD000002\",\"description\":\"QDM-359\"}],"
            "\"driver\":\"libzelftdi.so (libftdi1)\"}\n");
  const ToolOutcome version = Usb({"--version"});
  EXPECT_NE(version.out.find("\ndriver: libzelftdi.so (libftdi1)\n"), std::string::npos)
      << version.out;

  Ok({"new", "u.zel", "--sampling", "1.5uS", "--count", "40"});
  Ok({"ramp", "u.zel", "--period", "60uS", "--v0", "-1", "--v1", "4"});
  const ToolOutcome upload = Usb({"upload", "u.zel", "--serial", "QD000002", "--start"});
  ASSERT_EQ(upload.exitCode, 0) << upload.err;
  EXPECT_EQ(upload.out, "QDM-359 動作中\n");
  const SimulatedQdm359* instrument = bus_->Instrument("QD000002");
  ASSERT_NE(instrument, nullptr);
  EXPECT_EQ(instrument->Codes().size(), 40u);
  EXPECT_TRUE(instrument->Status().running);
  EXPECT_TRUE(bus_->Instrument("QD000001")->Codes().empty());

  const ToolOutcome status = Usb({"status", "--serial", "QD000002", "--json"});
  ASSERT_EQ(status.exitCode, 0) << status.err;
  EXPECT_NE(status.out.find("\"state\":\"running\""), std::string::npos) << status.out;
  EXPECT_NE(status.out.find("\"firmwareVersion\":3"), std::string::npos) << status.out;
}

// What a user runs once per driver on a real instrument, to see both read the same bytes.
TEST_F(UsbZeltoolTest, ShowsTheUserAreaAndTheDriverThatReadIt) {
  const ToolOutcome read = Usb({"calibration", "--serial", "QD000002", "--driver", "libftdi"});
  ASSERT_EQ(read.exitCode, 0) << read.err;
  const CalibrationRecord::Bytes record = DefaultCalibrationRecord().ToBytes();
  std::string hex;
  for (std::size_t i = 0; i < record.size(); ++i) {
    char pair[4];
    std::snprintf(pair, sizeof pair, "%02X", record[i]);
    hex += (i == 0 ? "" : i % 16 == 0 ? "\n" : " ") + std::string(pair);
  }
  EXPECT_EQ(read.out.substr(0, read.out.find("\nrange")),
            "driver: libzelftdi.so (libftdi1)\nuser area:\n" + hex);
  EXPECT_NE(read.out.find("\nrange -5..5 V: gain "), std::string::npos) << read.out;
  EXPECT_EQ(Usb({"calibration", "--driver", "d2xx"}).exitCode, 2);
  // The maker's driver is not installed here.
  EXPECT_EQ(Usb({"calibration", "--driver", "ftd2xx"}).exitCode, 1);
}

TEST_F(UsbZeltoolTest, AnUnpluggedInstrumentIsReportedNotHungOn) {
  bus_->Unplug("QD000001");
  bus_->Unplug("QD000002");
  EXPECT_EQ(Usb({"devices"}).out, "");
  const ToolOutcome status = Usb({"status"});
  EXPECT_EQ(status.exitCode, 1);
  EXPECT_NE(status.err.find("QDM-359 が見つかりません。"), std::string::npos) << status.err;
}

// A bridge another program holds: the open fails, and zeltool says why in the user's words.
TEST_F(UsbZeltoolTest, ABusyInstrumentIsNamedWithItsDeviceNode) {
  std::vector<SimulatedDeviceSetup> devices;
  std::string error;
  ASSERT_TRUE(ParseSimulatorConfig("[device]\nserial = QD000001\nfail-open = 3\n", devices, error));
  bus_ = std::make_unique<testing_support::EmulatedBus>(devices);
  const ToolOutcome status = Usb({"status"});
  EXPECT_EQ(status.exitCode, 1);
  EXPECT_NE(status.err.find("QDM-359 (/dev/bus/usb/001/002) は他のプログラムが使用中です。"),
            std::string::npos)
      << status.err;
}

}  // namespace
}  // namespace zel
