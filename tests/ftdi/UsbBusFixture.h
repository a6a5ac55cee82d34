#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "EmulatedBus.h"
#include "instrument/DriverLibrary.h"
#include "simulator/SimulatorConfig.h"
#include "tests/LinkStatusPrinter.h"

namespace zel {

// Binds libzelftdi.so through the program's own binding, in front of an emulated bus built
// from a simulator configuration, and keeps what the instruments received, line by line in
// the simulator library's trace format.
class UsbBusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Run by hand rather than by ctest, the tests still find the library they were built with.
    setenv(kDeviceLibraryVariable, ZELFTDI_LIBRARY, 0);
  }

  void TearDown() override {
    library_.reset();
    bus_.reset();
  }

  void Load(const std::string& config) {
    library_.reset();
    bus_.reset();
    {
      std::lock_guard lock(traceMutex_);
      trace_.clear();
    }
    std::vector<SimulatedDeviceSetup> devices;
    std::string error;
    ASSERT_TRUE(ParseSimulatorConfig(config, devices, error)) << error;
    bus_ = std::make_unique<testing_support::EmulatedBus>(devices, [this](const std::string& line) {
      std::lock_guard lock(traceMutex_);
      trace_.push_back(line);
    });
    library_ = DriverLibrary::Load(DefaultDriverLibraryFile());
    ASSERT_TRUE(library_->Loaded()) << "ZEL_FTD2XX_LIBRARY must name libzelftdi.so";
  }

  // An entry point of the bound library beyond the link's table.
  template <typename Fn>
  Fn Entry(const char* name) const {
    void* library = dlopen(getenv(kDeviceLibraryVariable), RTLD_NOW | RTLD_NOLOAD);
    Fn fn = library != nullptr ? reinterpret_cast<Fn>(dlsym(library, name)) : nullptr;
    if (library != nullptr) dlclose(library);
    return fn;
  }

  std::vector<std::string> Trace() {
    std::lock_guard lock(traceMutex_);
    return trace_;
  }

  // The trace lines of one kind ("in", "registers", …), without serial and kind.
  std::vector<std::string> TraceOf(const std::string& kind) {
    std::vector<std::string> found;
    for (const std::string& line : Trace()) {
      const auto space = line.find(' ');
      if (line.compare(space + 1, kind.size() + 1, kind + " ") == 0) {
        found.push_back(line.substr(space + kind.size() + 2));
      }
    }
    return found;
  }

  std::unique_ptr<testing_support::EmulatedBus> bus_;
  std::shared_ptr<DriverLibrary> library_;
  std::mutex traceMutex_;
  std::vector<std::string> trace_;
};

}  // namespace zel
