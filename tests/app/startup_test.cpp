/*
 * Tests start-up. ExecutablePath reports this test binary's absolute path. LoadConfiguration finds
 * or creates ZEL.INI, repairs its [ZEL] Version and [QDM-359] MaxNumber entries and returns the
 * instance count. It also sets what ProfilePath returns, so cases check both. ReadUsbIds parses
 * optional hex vendor and product IDs, and AppInfo reports the version text and layout kind.
 */
#include "app/Startup.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/AppInfo.h"
#include "app/UsbIdsSetting.h"
#include "tests/ScratchFolder.h"

namespace zel {
namespace {

using testing_support::ScratchFolder;

TEST(Startup, ExecutablePathIsThisProgram) {
  std::string self = ExecutablePath();
  ASSERT_FALSE(self.empty());
  EXPECT_EQ(self.front(), '/');
  // The test binary's name contains test_app, so finding it shows the path is this process's own.
  EXPECT_NE(self.find("test_app"), std::string::npos);
}

struct ConfigCase {
  const char* name;
  std::optional<std::string> fileBefore;  // nullopt: no file beside the executable
  int instanceSetting;
  // The exact file content expected once LoadConfiguration has run.
  std::string fileAfter;
};

TEST(Startup, RepairsTheConfigurationAndReadsTheInstanceSetting) {
  const std::string good = "[ZEL]\nVersion=1.0\n";
  // A missing or empty MaxNumber is written as 1. A value outside 1..255, or not a whole number,
  // stays in the file as written but is read as 1. A wrong Version is rewritten in place, and
  // other lines such as the comment survive.
  const ConfigCase cases[] = {
      {"no file", std::nullopt, 1, "[ZEL]\nVersion=1.0\n[QDM-359]\nMaxNumber=1\n"},
      {"MaxNumber missing", good, 1, good + "[QDM-359]\nMaxNumber=1\n"},
      {"MaxNumber empty", good + "[QDM-359]\nMaxNumber=\n", 1, good + "[QDM-359]\nMaxNumber=1\n"},
      {"two copies", good + "[QDM-359]\nMaxNumber=2\n", 2, good + "[QDM-359]\nMaxNumber=2\n"},
      {"upper limit", good + "[QDM-359]\nMaxNumber=255\n", 255,
       good + "[QDM-359]\nMaxNumber=255\n"},
      {"zero", good + "[QDM-359]\nMaxNumber=0\n", 1, good + "[QDM-359]\nMaxNumber=0\n"},
      {"too many", good + "[QDM-359]\nMaxNumber=256\n", 1, good + "[QDM-359]\nMaxNumber=256\n"},
      {"letters", good + "[QDM-359]\nMaxNumber=abc\n", 1, good + "[QDM-359]\nMaxNumber=abc\n"},
      {"negative", good + "[QDM-359]\nMaxNumber=-1\n", 1, good + "[QDM-359]\nMaxNumber=-1\n"},
      {"fraction", good + "[QDM-359]\nMaxNumber=1.5\n", 1, good + "[QDM-359]\nMaxNumber=1.5\n"},
      {"wrong version", "; mine\n[ZEL]\nVersion=2.0\n[QDM-359]\nMaxNumber=3\n", 3,
       "; mine\n[ZEL]\nVersion=1.0\n[QDM-359]\nMaxNumber=3\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    const ConfigEnvironment env{folder.File("home"), "", folder.File("etc")};
    // A file beside the executable is used where it is; without one the user's own is made.
    std::string path =
        c.fileBefore ? folder.File("ZEL.INI") : folder.File("home/.config/zel/ZEL.INI");
    if (c.fileBefore) ScratchFolder::Write(path, *c.fileBefore);
    EXPECT_EQ(LoadConfiguration(folder.File("zel"), env), c.instanceSetting);
    EXPECT_EQ(ProfilePath(), path);
    EXPECT_EQ(ScratchFolder::Read(path), c.fileAfter);
  }
}

TEST(Startup, UnwritableConfigurationStillStartsAsSingleInstance) {
  ScratchFolder folder;
  // A regular file where the home folder should be makes home/.config impossible to create, and an
  // empty environment gives no place at all; both still start one instance, and ProfilePath ends
  // empty.
  ScratchFolder::Write(folder.File("home"), "a file where the home folder should be");
  EXPECT_EQ(LoadConfiguration(folder.File("bin/zel"), {folder.File("home"), "", ""}), 1);
  EXPECT_EQ(LoadConfiguration(folder.File("bin/zel"), {"", "", ""}), 1);
  EXPECT_EQ(ProfilePath(), "");
}

TEST(Startup, CustomUsbIdsAreHexAndNeedBothKeys) {
  struct Case {
    const char* text;
    bool set;
    uint16_t vendor, product;
  };
  // Key case, spacing and an 0x prefix are accepted. The IDs stay unset if PID is missing or if
  // either value is empty, signed, not hex or longer than four hex digits (16015).
  const Case cases[] = {
      {"VID=0403\nPID=6015\n", true, 0x0403, 0x6015},
      {"vid = 0x1A2b\npid=FFFF\n", true, 0x1A2B, 0xFFFF},
      {"VID=0403\n", false, 0, 0},
      {"VID=0403\nPID=16015\n", false, 0, 0},
      {"VID=04G3\nPID=6015\n", false, 0, 0},
      {"VID=-403\nPID=6015\n", false, 0, 0},
      {"VID=\nPID=6015\n", false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ScratchFolder folder;
    ScratchFolder::Write(folder.File("ZEL.INI"), std::string("[QDM-359]\n") + c.text);
    const auto ids = ReadUsbIds(IniFile(folder.File("ZEL.INI")));
    ASSERT_EQ(ids.has_value(), c.set);
    // Only a parsed pair has vendor and product to compare.
    if (!ids) continue;
    EXPECT_EQ(ids->vendor, c.vendor);
    EXPECT_EQ(ids->product, c.product);
  }
}

TEST(AppInfo, VersionAndLayoutKind) {
  EXPECT_STREQ(ProgramVersionText(), "1.0");
  EXPECT_EQ(FileLayoutKind(), 0);
}

}  // namespace
}  // namespace zel
