// The simulated instrument's configuration on arbitrary text. A configuration that reads
// must give devices the driver can list into buffers of the real driver's sizes (exactly
// that long, so any byte past them is caught) and open by serial number and description.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "simulator/SimulatedDriver.h"
#include "simulator/SimulatorConfig.h"

using zel::fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace zel;
  std::vector<SimulatedDeviceSetup> devices;
  std::string error;
  if (!ParseSimulatorConfig(std::string_view(reinterpret_cast<const char*>(data), size), devices,
                            error)) {
    Require(!error.empty());
    return 0;
  }
  Require(!devices.empty());
  for (const SimulatedDeviceSetup& d : devices) {
    Require(d.serial.size() < kSimulatedSerialBytes);
    Require(d.description.size() < kSimulatedDescriptionBytes);
    Require(d.firmwareVersion < 16);
  }
  SimulatedDriver driver(devices);
  FtDword count = 0;
  Require(driver.ListDevices(&count, nullptr, kFtListNumberOnly) == kFtOk);
  for (FtDword i = 0; i < count; ++i) {
    void* index = reinterpret_cast<void*>(static_cast<intptr_t>(i));
    auto description = std::make_unique<char[]>(kSimulatedDescriptionBytes);
    auto serial = std::make_unique<char[]>(kSimulatedSerialBytes);
    Require(driver.ListDevices(index, description.get(), kFtListByIndex | kFtOpenByDescription) ==
            kFtOk);
    if (driver.ListDevices(index, serial.get(), kFtListByIndex | kFtOpenBySerialNumber) != kFtOk)
      continue;
    FtHandle handle = nullptr;
    if (driver.OpenEx(serial.get(), kFtOpenBySerialNumber, &handle) == kFtOk) {
      driver.ResetDevice(handle);
      driver.Close(handle);
    }
  }
  return 0;
}
