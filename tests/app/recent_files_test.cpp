#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/RecentFiles.h"
#include "tests/ScratchFolder.h"

namespace zel {
namespace {

using testing_support::ScratchFolder;

using Files = std::vector<std::string>;

class RecentFilesTest : public ::testing::Test {
 protected:
  ScratchFolder folder_;
  IniFile profile_{folder_.File("ZEL.INI")};
  RecentFiles recent_{profile_};
};

TEST_F(RecentFilesTest, NewestFirstEachOnceAtMostEight) {
  EXPECT_EQ(recent_.Files(), Files{});
  EXPECT_EQ(recent_.LastFolder(), "");
  for (int i = 1; i <= 10; ++i) recent_.Add("/data/w" + std::to_string(i) + ".zel");
  recent_.Add("/data/w5.zel");
  EXPECT_EQ(recent_.Files(),
            (Files{"/data/w5.zel", "/data/w10.zel", "/data/w9.zel", "/data/w8.zel", "/data/w7.zel",
                   "/data/w6.zel", "/data/w4.zel", "/data/w3.zel"}));
  // Another copy of the program reading the same profile sees the same list.
  EXPECT_EQ(RecentFiles(IniFile(folder_.File("ZEL.INI"))).Files().front(), "/data/w5.zel");
  EXPECT_EQ(profile_.ReadString("Recent File List", "File1"), "/data/w5.zel");

  recent_.Remove("/data/w10.zel");
  EXPECT_EQ(recent_.Files().size(), 7u);
  EXPECT_EQ(recent_.Files()[1], "/data/w9.zel");
  EXPECT_EQ(profile_.ReadString("Recent File List", "File8"), "");
}

TEST_F(RecentFilesTest, TheFolderFollowsTheLastFile) {
  const struct {
    const char* path;
    const char* folder;
  } cases[] = {{"/home/eng/lab/a.zel", "/home/eng/lab"}, {"/b.zel", "/"}, {"c.zel", "/"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    recent_.Add(c.path);
    EXPECT_EQ(recent_.LastFolder(), c.folder);  // a bare name keeps the folder known before
  }
  recent_.Add("/x/line\nbreak.zel");
  EXPECT_EQ(recent_.Files().front(), "c.zel");
}

// Names the CP932 profile cannot hold as text are kept too, and never disturb the others
// (they used to leave the newest entry doubled and drop the oldest).
TEST_F(RecentFilesTest, NamesWithoutACp932FormAreKeptByTheirBytes) {
  const std::string french =
      "/data/donn\xC3\xA9"
      "es.zel";                                                       // é has no CP932 form
  const std::string shiftJis = "/data/\x83\x66\x81\x5B\x83\x5E.zel";  // not UTF-8
  const std::string percent = "/data/100%.zel";
  recent_.Add("/data/first.zel");
  recent_.Add("/data/second.zel");
  for (const std::string& path : {french, shiftJis, percent}) recent_.Add(path);
  EXPECT_EQ(recent_.Files(),
            (Files{percent, shiftJis, french, "/data/second.zel", "/data/first.zel"}));
  EXPECT_EQ(profile_.ReadString("Recent File List", "File3"), "%/data/donn%C3%A9es.zel");
  EXPECT_EQ(profile_.ReadString("Recent File List", "File4"), "/data/second.zel");
  recent_.Add(french);
  EXPECT_EQ(recent_.Files().front(), french);
  EXPECT_EQ(recent_.Files().size(), 5u);
  recent_.Remove(shiftJis);
  EXPECT_EQ(recent_.Files(), (Files{french, percent, "/data/second.zel", "/data/first.zel"}));
  // Entries of a hand-edited profile that merely look alike stay as they are.
  ScratchFolder::Write(folder_.File("ZEL.INI"),
                       "[Recent File List]\nFile1=%/a%zz.zel\nFile2=%b.zel\n");
  EXPECT_EQ(recent_.Files(), (Files{"%/a%zz.zel", "%b.zel"}));
}

TEST_F(RecentFilesTest, RepeatedEntriesOfAHandEditedProfileCountOnce) {
  ScratchFolder::Write(folder_.File("ZEL.INI"),
                       "[Recent File List]\nFile1=/a.zel\nFile3=/a.zel\nFile4=/b.zel\n");
  EXPECT_EQ(recent_.Files(), (Files{"/a.zel", "/b.zel"}));
}

}  // namespace
}  // namespace zel
