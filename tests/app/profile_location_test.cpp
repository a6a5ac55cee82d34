/*
 * Tests where the program keeps its ZEL.INI profile. ConfigPathFor places it beside the
 * executable. LocateProfile prefers an existing regular file there (portable) over
 * XDG_CONFIG_HOME, and that over HOME/.config. SharedProfileTemplate takes the first file found in
 * a colon-separated list of shared folders. LoadConfiguration combines these, copying the shared
 * file into the user's folder on first start. ConfigEnvironment is given as home, config home and
 * shared folder list, in that order.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "app/AppInfo.h"
#include "app/ProfileLocation.h"
#include "app/Startup.h"
#include "tests/ScratchFolder.h"

namespace zel {
namespace {

using testing_support::ScratchFolder;

TEST(ProfileLocation, ConfigFileBesideTheExecutable) {
  // The executable's name is replaced by ZEL.INI in its folder; with no folder part, as in "zel",
  // the result is a bare relative name.
  EXPECT_EQ(ConfigPathFor("/opt/zel/bin/zel"), "/opt/zel/bin/ZEL.INI");
  EXPECT_EQ(ConfigPathFor("/zel.bin"), "/ZEL.INI");
  EXPECT_EQ(ConfigPathFor("zel"), "ZEL.INI");
}

struct LocationCase {
  const char* name;
  const char* besideExecutable;  // "file", "folder" or "": what ZEL.INI beside it is
  const char* configHome;        // relative to the scratch folder when it starts with '@'
  const char* home;
  const char* expected;  // relative to the scratch folder; "" for none
  bool portable;
};

TEST(ProfileLocation, PortableBesideTheExecutableElseTheUsersConfigFolder) {
  const LocationCase cases[] = {
      {"file beside the executable", "file", "@xdg", "@home", "bin/ZEL.INI", true},
      {"XDG_CONFIG_HOME", "", "@xdg", "@home", "xdg/zel/ZEL.INI", false},
      {"XDG_CONFIG_HOME unset", "", "", "@home", "home/.config/zel/ZEL.INI", false},
      {"XDG_CONFIG_HOME relative", "", "xdg", "@home", "home/.config/zel/ZEL.INI", false},
      {"a folder named ZEL.INI", "folder", "@xdg", "@home", "xdg/zel/ZEL.INI", false},
      {"no home at all", "", "", "", "", false},
  };
  for (const LocationCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    std::filesystem::create_directory(folder.File("bin"));
    if (c.besideExecutable == std::string("file"))
      ScratchFolder::Write(folder.File("bin/ZEL.INI"), "");
    if (c.besideExecutable == std::string("folder"))
      std::filesystem::create_directory(folder.File("bin/ZEL.INI"));
    // An '@' prefix means a path inside the scratch folder; other text is passed as it is, so
    // "xdg" stays relative, which the lookup skips in favour of HOME/.config.
    auto resolve = [&](const char* text) {
      return text[0] == '@' ? folder.File(text + 1) : std::string(text);
    };
    const ProfileLocation where =
        LocateProfile(folder.File("bin/zel"), {resolve(c.home), resolve(c.configHome), ""});
    // *c.expected tests for an empty string: when no location is found the path is empty.
    EXPECT_EQ(where.path, *c.expected ? folder.File(c.expected) : "");
    EXPECT_EQ(where.portable, c.portable);
  }
}

TEST(ProfileLocation, TemplateIsTheFirstOneInTheSharedFolders) {
  ScratchFolder folder;
  for (const char* dir : {"a", "b", "c"})
    std::filesystem::create_directories(folder.File(dir) + "/zel");
  ScratchFolder::Write(folder.File("b/zel/ZEL.INI"), "b");
  ScratchFolder::Write(folder.File("c/zel/ZEL.INI"), "c");
  // Relative entries are skipped, as the base directory rules say.
  const std::string dirs =
      "b:" + folder.File("a") + ":" + folder.File("c") + ":" + folder.File("b");
  // The relative "b" is skipped and a holds no file, so c's file wins over the later b even though
  // b's was written first.
  EXPECT_EQ(SharedProfileTemplate({"", "", dirs}), folder.File("c/zel/ZEL.INI"));
  // A list whose only folder has no zel/ZEL.INI gives an empty string.
  EXPECT_EQ(SharedProfileTemplate({"", "", folder.File("a")}), "");
}

// A lab PC's administrator puts a ZEL.INI into /etc/xdg/zel: a user's first start copies it
// byte for byte (CP932, CRLF, as written on Windows); later starts keep the user's own file.
TEST(ProfileLocation, FirstStartCopiesTheAdministratorsFile) {
  ScratchFolder folder;
  std::filesystem::create_directories(folder.File("etc/zel"));
  const std::string shared =
      "[ZEL]\r\nVersion=1.0\r\n[QDM-359]\r\nMaxNumber=4\r\n"
      "[QDM-359.Device1]\r\nSerialNo=QD000001\r\nDescription=\x8E\xC0\x8C\xB1\r\n";
  ScratchFolder::Write(folder.File("etc/zel/ZEL.INI"), shared);
  const ConfigEnvironment env{folder.File("home"), "", folder.File("etc")};
  const std::string user = folder.File("home/.config/zel/ZEL.INI");

  // The copied shared file says MaxNumber=4, so the instance setting read is 4.
  EXPECT_EQ(LoadConfiguration(folder.File("bin/zel"), env), 4);
  EXPECT_EQ(ProfilePath(), user);
  EXPECT_EQ(ScratchFolder::Read(user), shared);
  struct stat st {};
  // The created .config folder must be private to the user, mode 0700.
  ASSERT_EQ(stat(folder.File("home/.config").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  // Changing the shared file after the first start has no effect: the user's copy, set here to 2,
  // is what the next start reads.
  ScratchFolder::Write(folder.File("etc/zel/ZEL.INI"), "[QDM-359]\r\nMaxNumber=9\r\n");
  Profile().WriteString("QDM-359", "MaxNumber", "2");
  EXPECT_EQ(LoadConfiguration(folder.File("bin/zel"), env), 2);

  // A ZEL.INI beside the executable wins over both.
  std::filesystem::create_directory(folder.File("bin"));
  ScratchFolder::Write(folder.File("bin/ZEL.INI"), "[ZEL]\nVersion=1.0\n[QDM-359]\nMaxNumber=7\n");
  // This portable file uses LF line ends and still gives 7.
  EXPECT_EQ(LoadConfiguration(folder.File("bin/zel"), env), 7);
  EXPECT_EQ(ProfilePath(), folder.File("bin/ZEL.INI"));
}

}  // namespace
}  // namespace zel
