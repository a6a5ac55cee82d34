#include "app/Startup.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/AppInfo.h"
#include "tests/ScratchFolder.h"

namespace zel {
namespace {

using testing_support::ScratchFolder;

TEST(Startup, ConfigFileSitsBesideTheExecutable) {
  EXPECT_EQ(ConfigPathFor("/opt/zel/bin/zel"), "/opt/zel/bin/ZEL.INI");
  EXPECT_EQ(ConfigPathFor("/zel.bin"), "/ZEL.INI");
  EXPECT_EQ(ConfigPathFor("zel"), "ZEL.INI");
  std::string self = ExecutablePath();
  ASSERT_FALSE(self.empty());
  EXPECT_EQ(self.front(), '/');
  EXPECT_NE(self.find("test_app"), std::string::npos);
}

struct ConfigCase {
  const char* name;
  std::optional<std::string> fileBefore;  // nullopt: no file
  int instanceSetting;
  std::string fileAfter;
};

TEST(Startup, RepairsTheConfigurationAndReadsTheInstanceSetting) {
  const std::string good = "[ZEL]\nVersion=1.0\n";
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
    std::string path = folder.File("ZEL.INI");
    if (c.fileBefore) ScratchFolder::Write(path, *c.fileBefore);
    EXPECT_EQ(LoadConfiguration(folder.File("zel")), c.instanceSetting);
    EXPECT_EQ(ProfilePath(), path);
    EXPECT_EQ(ScratchFolder::Read(path), c.fileAfter);
  }
}

TEST(Startup, UnwritableConfigurationStillStartsAsSingleInstance) {
  ScratchFolder folder;
  EXPECT_EQ(LoadConfiguration(folder.File("missing/zel")), 1);
}

TEST(AppInfo, VersionAndLayoutKind) {
  EXPECT_STREQ(ProgramVersionText(), "1.0");
  EXPECT_EQ(FileLayoutKind(), 0);
}

}  // namespace
}  // namespace zel
