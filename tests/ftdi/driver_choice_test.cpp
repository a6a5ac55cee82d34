// Which driver library the program binds: the setting in ZEL.INI, the environment variable
// above it, and libzelftdi.so found in the program's own library folder.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "instrument/DriverChoice.h"
#include "instrument/DriverStateText.h"
#include "tests/ScratchFolder.h"

namespace zel {
namespace {

namespace fs = std::filesystem;

struct ChoiceCase {
  const char* profile;
  DriverChoice choice;
};

TEST(DriverChoice, ReadsTheSettingAndTakesAutoForAnythingElse) {
  testing_support::ScratchFolder folder;
  const ChoiceCase cases[] = {
      {"", DriverChoice::kAuto},
      {"[QDM-359]\r\nMaxNumber=1\r\n", DriverChoice::kAuto},
      {"[QDM-359]\r\nDriver=auto\r\n", DriverChoice::kAuto},
      {"[QDM-359]\r\nDriver=ftd2xx\r\n", DriverChoice::kFtd2xx},
      {"[QDM-359]\r\nDriver=FTD2XX\r\n", DriverChoice::kFtd2xx},
      {"[QDM-359]\r\nDriver=libftdi\r\n", DriverChoice::kLibftdi},
      {"[QDM-359]\r\nDriver=d2xx\r\n", DriverChoice::kAuto},
      {"[Other]\r\nDriver=libftdi\r\n", DriverChoice::kAuto},
  };
  for (const ChoiceCase& c : cases) {
    SCOPED_TRACE(c.profile);
    EXPECT_EQ(ReadDriverChoice(IniFile(folder.Add("ZEL.INI", c.profile))), c.choice);
  }
}

// A program laid out as installed (P/bin/zel, P/lib/zel/libzelftdi.so) or as built (zel and
// lib/zel/libzelftdi.so side by side), with a copy of the real library.
class OwnLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override { unsetenv(kDeviceLibraryVariable); }
  void TearDown() override { setenv(kDeviceLibraryVariable, ZELFTDI_LIBRARY, 1); }

  std::string Place(const std::string& program, const std::string& library) {
    fs::create_directories((folder_ / library).parent_path());
    fs::copy_file(ZELFTDI_LIBRARY, folder_ / library);
    fs::create_directories((folder_ / program).parent_path());
    return (folder_ / program).string();
  }

  testing_support::ScratchFolder folder_;
};

TEST_F(OwnLibraryTest, IsFoundInstalledAndInTheBuildTree) {
  const std::string installed = Place("usr/bin/zel", "usr/lib/zel/libzelftdi.so");
  EXPECT_EQ(OwnDriverLibraryFile(installed), folder_.File("usr/lib/zel/libzelftdi.so"));
  const std::string built = Place("build/zeltool", "build/lib/zel/libzelftdi.so");
  EXPECT_EQ(OwnDriverLibraryFile(built), folder_.File("build/lib/zel/libzelftdi.so"));
}

TEST_F(OwnLibraryTest, AutoAndLibftdiBindItWhereTheMakersDriverIsMissing) {
  if (DriverLibrary::Load(kDeviceLibraryName)->Loaded())
    GTEST_SKIP() << "the maker's driver is installed here, so auto binds that one";
  const std::string program = Place("usr/bin/zel", "usr/lib/zel/libzelftdi.so");
  for (DriverChoice choice : {DriverChoice::kAuto, DriverChoice::kLibftdi}) {
    const auto driver = LoadChosenDriver(choice, program);
    ASSERT_TRUE(driver->Loaded());
    EXPECT_EQ(DriverName(driver->Status()), "libzelftdi.so (libftdi1)");
    EXPECT_EQ(DriverStateText(driver->Status()),
              "QDM-359 への出力にはドライバライブラリ libzelftdi.so (libftdi1) を使います。");
  }
  // Only the maker's driver was asked for: nothing is bound, and the text says which.
  const auto maker = LoadChosenDriver(DriverChoice::kFtd2xx, program);
  EXPECT_FALSE(maker->Loaded());
  EXPECT_EQ(maker->Status().file, "libftd2xx.so");
  // Without its library folder the program has no driver at all.
  EXPECT_FALSE(LoadChosenDriver(DriverChoice::kAuto, folder_.File("elsewhere/bin/zel"))->Loaded());
}

TEST_F(OwnLibraryTest, TheVariableNamesTheFileWhateverTheSetting) {
  const std::string program = Place("usr/bin/zel", "usr/lib/zel/libzelftdi.so");
  setenv(kDeviceLibraryVariable, "/nonexistent/libother.so", 1);
  for (DriverChoice choice : {DriverChoice::kAuto, DriverChoice::kLibftdi}) {
    const auto driver = LoadChosenDriver(choice, program);
    EXPECT_FALSE(driver->Loaded());
    EXPECT_EQ(driver->Status().file, "/nonexistent/libother.so");
  }
}

}  // namespace
}  // namespace zel
