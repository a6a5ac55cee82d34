#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "instrument/DriverLibrary.h"
#include "tests/LinkStatusPrinter.h"
#include "tests/ScratchFolder.h"

namespace zel {

// Loads the simulator library through the program's own binding with a configuration written
// for the test, and reads back the trace of what the simulated instruments received.
class SimulatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(folder_.path().empty());
    // Run by hand rather than by ctest, the tests still find the library they were built with.
    setenv(kDeviceLibraryVariable, QDM359SIM_LIBRARY, 0);
  }

  void TearDown() override { library_.reset(); }

  void Load(const std::string& config) {
    const std::string configPath = dir_ + "/sim.conf", tracePath = dir_ + "/trace.txt";
    std::ofstream(configPath) << config;
    setenv("QDM359_SIM_CONFIG", configPath.c_str(), 1);
    setenv("QDM359_SIM_TRACE", tracePath.c_str(), 1);
    library_ = DriverLibrary::Load(DefaultDriverLibraryFile());
    ASSERT_TRUE(library_->Loaded()) << "ZEL_FTD2XX_LIBRARY must name the simulator library";
  }

  std::vector<std::string> Trace() const {
    std::ifstream file(dir_ + "/trace.txt");
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    return lines;
  }

  // The trace lines of one kind ("in", "out", "registers", …), without serial and kind.
  std::vector<std::string> TraceOf(const std::string& kind) const {
    std::vector<std::string> found;
    for (const std::string& line : Trace()) {
      const auto space = line.find(' ');
      if (line.compare(space + 1, kind.size() + 1, kind + " ") == 0) {
        found.push_back(line.substr(space + kind.size() + 2));
      }
    }
    return found;
  }

  std::shared_ptr<DriverLibrary> library_;
  testing_support::ScratchFolder folder_;
  const std::string dir_ = folder_.Path();
};

}  // namespace zel
