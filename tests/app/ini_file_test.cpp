/*
 * Tests IniFile's reading and editing of an INI file, and the CP932 conversions it uses on disk.
 * Each test works on ZEL.INI in a scratch folder of its own and compares the file's exact bytes
 * after each call. This pins down where new keys and sections go, that untouched lines and CRLF
 * line ends survive, and that refused or failed writes leave the file as it was. The last test
 * checks Utf8ToCp932, Cp932ToUtf8 and the lossy decoder directly.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/IniFile.h"
#include "app/ShiftJis.h"
#include "tests/ScratchFolder.h"

namespace zel {
namespace {

using testing_support::ScratchFolder;

class IniFileTest : public ::testing::Test {
 protected:
  ScratchFolder folder_;
  // path_ is declared after folder_, so the folder already exists when this name is built.
  std::string path_ = folder_.File("ZEL.INI");
};

// A missing file reads as empty or as the given default. Deleting from it succeeds without
// creating it. The first write creates it with "\n" line ends and the sections in the order first
// written.
TEST_F(IniFileTest, MissingFileReadsDefaultsAndIsCreatedOnWrite) {
  IniFile ini(path_);
  EXPECT_EQ(ini.ReadString("ZEL", "Version"), "");
  EXPECT_EQ(ini.ReadString("ZEL", "Version", "x"), "x");
  EXPECT_TRUE(ini.DeleteKey("ZEL", "Version"));
  EXPECT_FALSE(std::filesystem::exists(path_));
  EXPECT_TRUE(ini.WriteString("ZEL", "Version", "1.0"));
  EXPECT_TRUE(ini.WriteString("QDM-359", "MaxNumber", "1"));
  EXPECT_EQ(ScratchFolder::Read(path_), "[ZEL]\nVersion=1.0\n[QDM-359]\nMaxNumber=1\n");
}

// Section and key names match in any letter case, and spaces around keys and values are dropped on
// reading. A rewritten line loses those spaces too.
TEST_F(IniFileTest, NamesCompareWithoutLetterCaseAndValuesAreTrimmed) {
  ScratchFolder::Write(path_, "[zel]\n  version = 2.0  \n[Qdm-359]\nMAXNUMBER=3\n");
  IniFile ini(path_);
  EXPECT_EQ(ini.ReadString("ZEL", "Version"), "2.0");
  EXPECT_EQ(ini.ReadString("QDM-359", "MaxNumber"), "3");
  EXPECT_EQ(ini.ReadString("QDM-359", "Version"), "");
  EXPECT_TRUE(ini.WriteString("ZEL", "VERSION", "1.0"));
  // The key keeps its spelling in the file; only the value changes.
  EXPECT_EQ(ScratchFolder::Read(path_), "[zel]\nversion=1.0\n[Qdm-359]\nMAXNUMBER=3\n");
}

TEST_F(IniFileTest, KeepsEveryOtherLineInPlace) {
  // The file mixes a comment, a line outside any section, CRLF line ends and a last line with no
  // line end.
  const std::string original =
      "; written by hand\r\n"
      "stray line before any section\r\n"
      "[ZEL]\r\n"
      "Version=1.0\r\n"
      "# a note\r\n"
      "\r\n"
      "[QDM-359.Device1]\r\n"
      "SerialNo=AB01\r\n"
      "Description=left bench\r\n"
      "\r\n"
      "[Other]\r\n"
      "Key=Value";
  ScratchFolder::Write(path_, original);
  IniFile ini(path_);

  // Writing a value the key already has leaves the file untouched.
  EXPECT_TRUE(ini.WriteString("zel", "version", "1.0"));
  EXPECT_EQ(ScratchFolder::Read(path_), original);

  // A new key goes after its section's last line, before the blank separator; a new
  // section goes at the end, and the unterminated last line gets the file's line end.
  EXPECT_TRUE(ini.WriteString("ZEL", "Extra", "7"));
  EXPECT_TRUE(ini.WriteString("QDM-359", "MaxNumber", "1"));
  EXPECT_EQ(ScratchFolder::Read(path_),
            "; written by hand\r\n"
            "stray line before any section\r\n"
            "[ZEL]\r\n"
            "Version=1.0\r\n"
            "# a note\r\n"
            "Extra=7\r\n"
            "\r\n"
            "[QDM-359.Device1]\r\n"
            "SerialNo=AB01\r\n"
            "Description=left bench\r\n"
            "\r\n"
            "[Other]\r\n"
            "Key=Value\r\n"
            "[QDM-359]\r\n"
            "MaxNumber=1\r\n");

  // Deletions match names in any letter case, and deleting what is not there still succeeds. The
  // deleted section takes one of the two blank lines around it.
  EXPECT_TRUE(ini.DeleteSection("qdm-359.device1"));
  EXPECT_TRUE(ini.DeleteKey("ZEL", "Extra"));
  EXPECT_TRUE(ini.DeleteKey("ZEL", "Missing"));
  EXPECT_TRUE(ini.DeleteSection("Missing"));
  EXPECT_EQ(ScratchFolder::Read(path_),
            "; written by hand\r\n"
            "stray line before any section\r\n"
            "[ZEL]\r\n"
            "Version=1.0\r\n"
            "# a note\r\n"
            "\r\n"
            "[Other]\r\n"
            "Key=Value\r\n"
            "[QDM-359]\r\n"
            "MaxNumber=1\r\n");
}

// Values go to disk in CP932 and come back as UTF-8; the text mixes full-width and half-width
// characters.
TEST_F(IniFileTest, JapaneseValuesAreCp932OnDisk) {
  IniFile ini(path_);
  const std::string name = "左の架台～ｱｲｳ";
  EXPECT_TRUE(ini.WriteString("QDM-359.Device1", "Description", name));
  EXPECT_EQ(ini.ReadString("QDM-359.Device1", "Description"), name);
  std::string cp932;
  ASSERT_TRUE(Utf8ToCp932(name, cp932));
  EXPECT_EQ(ScratchFolder::Read(path_), "[QDM-359.Device1]\nDescription=" + cp932 + "\n");
  // In CP932 "ゾ" ends in the byte of "]" and "ゼ" in that of "[".
  EXPECT_TRUE(ini.WriteString("ゾーン", "ゼロ", "値"));
  EXPECT_TRUE(ini.WriteString("ゾーン", "ゼロ点", "ゾ"));
  // Reading both back shows the section and key names were not cut at those trailing bytes.
  EXPECT_EQ(ini.ReadString("ゾーン", "ゼロ"), "値");
  EXPECT_EQ(ini.ReadString("ゾーン", "ゼロ点"), "ゾ");
}

// A line break, an '=' in a key, a ']' in a section name, an empty key and text with no CP932 form
// are each refused. None of them creates the file.
TEST_F(IniFileTest, RefusesTextsThatWouldBreakTheFile) {
  IniFile ini(path_);
  EXPECT_FALSE(ini.WriteString("ZEL", "Key", "two\nlines"));
  EXPECT_FALSE(ini.WriteString("ZEL", "A=B", "1"));
  EXPECT_FALSE(ini.WriteString("Z]EL", "Key", "1"));
  EXPECT_FALSE(ini.WriteString("ZEL", "", "1"));
  EXPECT_FALSE(ini.WriteString("ZEL", "Key", "\xF0\x9F\x98\x80"));  // no CP932 form
  EXPECT_FALSE(std::filesystem::exists(path_));
}

// A file that exists but cannot be read must not be replaced by the few lines written.
TEST_F(IniFileTest, UnreadableFileIsNeverOverwritten) {
  // Root reads files whatever their permissions, so this test would prove nothing.
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not restrict root";
  ScratchFolder::Write(path_, "[ZEL]\nVersion=1.0\n[Keep]\nThis=1\n");
  // Only write permission is left, so reading fails while a write could still succeed. Reading
  // gives defaults, and the write must refuse rather than replace the file with only its own
  // lines.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_write);
  IniFile ini(path_);
  EXPECT_EQ(ini.ReadString("ZEL", "Version"), "");
  EXPECT_FALSE(ini.WriteString("ZEL", "Version", "1.0"));
  // Read permission is restored so the untouched content can be checked.
  std::filesystem::permissions(
      path_, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  EXPECT_EQ(ScratchFolder::Read(path_), "[ZEL]\nVersion=1.0\n[Keep]\nThis=1\n");
}

TEST_F(IniFileTest, UnwritableFolderFailsQuietly) {
  // A path in a folder that does not exist gives the default on reading, and the write reports
  // false.
  IniFile ini(folder_.File("no-such-folder/ZEL.INI"));
  EXPECT_EQ(ini.ReadString("ZEL", "Version", "d"), "d");
  EXPECT_FALSE(ini.WriteString("ZEL", "Version", "1.0"));
}

// A lead byte cut off at the end fails the strict decoder. The lossy one puts '?' in place of each
// byte it cannot decode and keeps the rest.
TEST(ShiftJis, RoundTripsJapaneseAndRefusesWhatItCannotMap) {
  const std::string text = "既に起動しています。～ｶﾀｶﾅ";
  std::string cp932, back;
  ASSERT_TRUE(Utf8ToCp932(text, cp932));
  EXPECT_EQ(cp932.substr(0, 2), "\x8A\xF9");  // 既
  ASSERT_TRUE(Cp932ToUtf8(cp932, back));
  EXPECT_EQ(back, text);

  EXPECT_FALSE(Utf8ToCp932("\xF0\x9F\x98\x80", cp932));
  EXPECT_FALSE(Cp932ToUtf8("A\x82", back));  // lead byte cut off
  EXPECT_EQ(Cp932ToUtf8Lossy("A\x82"), "A?");
  EXPECT_EQ(Cp932ToUtf8Lossy("\xA0z"), "?z");
}

}  // namespace
}  // namespace zel
