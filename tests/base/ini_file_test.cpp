#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/IniFile.h"
#include "base/ShiftJis.h"
#include "tests/ScratchFolder.h"

namespace zel {
namespace {

using testing_support::ScratchFolder;

class IniFileTest : public ::testing::Test {
 protected:
  ScratchFolder folder_;
  std::string path_ = folder_.File("ZEL.INI");
};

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

// A last line ending in a bare CR holds the CR; ending that line for a new one must not turn
// the CR into part of a CR LF.
TEST_F(IniFileTest, AWriteAfterALastLineEndingInABareCrLeavesThatLineAsItWas) {
  ScratchFolder::Write(path_, "[ZEL]\nA=02\tn\r");
  IniFile ini(path_);
  const std::string before = ini.ReadString("ZEL", "A");
  EXPECT_TRUE(ini.WriteString("ZEL", "B", "2"));
  EXPECT_EQ(ini.ReadString("ZEL", "A"), before);
  EXPECT_EQ(ScratchFolder::Read(path_), "[ZEL]\nA=02\tn\r\r\nB=2\n");
}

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
  EXPECT_EQ(ini.ReadString("ゾーン", "ゼロ"), "値");
  EXPECT_EQ(ini.ReadString("ゾーン", "ゼロ点"), "ゾ");
}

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
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not restrict root";
  ScratchFolder::Write(path_, "[ZEL]\nVersion=1.0\n[Keep]\nThis=1\n");
  std::filesystem::permissions(path_, std::filesystem::perms::owner_write);
  IniFile ini(path_);
  EXPECT_EQ(ini.ReadString("ZEL", "Version"), "");
  EXPECT_FALSE(ini.WriteString("ZEL", "Version", "1.0"));
  std::filesystem::permissions(
      path_, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  EXPECT_EQ(ScratchFolder::Read(path_), "[ZEL]\nVersion=1.0\n[Keep]\nThis=1\n");
}

TEST_F(IniFileTest, UnwritableFolderFailsQuietly) {
  IniFile ini(folder_.File("no-such-folder/ZEL.INI"));
  EXPECT_EQ(ini.ReadString("ZEL", "Version", "d"), "d");
  EXPECT_FALSE(ini.WriteString("ZEL", "Version", "1.0"));
}

// Copies of the program started together each write their own keys into the one file, while
// another copy keeps reading: no write is lost and no reader ever sees a partial file.
TEST_F(IniFileTest, ConcurrentWritersLoseNothingAndReadersSeeWholeFiles) {
  constexpr int kWriters = 10;
  constexpr int kKeysEach = 12;
  ScratchFolder::Write(path_, "[ZEL]\r\nVersion=1.0\r\n[QDM-359]\r\nMaxNumber=3\r\n");
  std::vector<pid_t> writers;
  for (int w = 0; w < kWriters; ++w) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      IniFile ini(path_);
      bool ok = true;
      for (int k = 0; k < kKeysEach; ++k) {
        const std::string value = std::to_string(w * 1000 + k);
        // Half into a section of its own, half into one all writers share.
        ok = ini.WriteString("Writer" + std::to_string(w), "Key" + std::to_string(k), value) && ok;
        ok = ini.WriteString("Shared", "W" + std::to_string(w) + "K" + std::to_string(k), value) &&
             ok;
      }
      _exit(ok ? 0 : 1);
    }
    writers.push_back(pid);
  }
  IniFile reader(path_);
  int partialReads = 0;
  int finished = 0;
  while (finished < kWriters) {
    if (reader.ReadString("QDM-359", "MaxNumber") != "3") ++partialReads;
    int status = 0;
    const pid_t done = waitpid(-1, &status, WNOHANG);
    if (done > 0) {
      ++finished;
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer failed";
    }
  }
  EXPECT_EQ(partialReads, 0);
  for (int w = 0; w < kWriters; ++w) {
    for (int k = 0; k < kKeysEach; ++k) {
      const std::string value = std::to_string(w * 1000 + k);
      EXPECT_EQ(reader.ReadString("Writer" + std::to_string(w), "Key" + std::to_string(k)), value);
      EXPECT_EQ(reader.ReadString("Shared", "W" + std::to_string(w) + "K" + std::to_string(k)),
                value);
    }
  }
  EXPECT_EQ(reader.ReadString("ZEL", "Version"), "1.0");
}

TEST_F(IniFileTest, UpdateReadsAndWritesTheFileOnce) {
  ScratchFolder::Write(path_, "[A]\nx=1\n");
  const auto before = std::filesystem::last_write_time(path_);
  IniFile ini(path_);
  // Nothing changed: the file is not rewritten.
  EXPECT_TRUE(ini.Update([&] { EXPECT_EQ(ini.ReadString("A", "x"), "1"); }));
  EXPECT_EQ(std::filesystem::last_write_time(path_), before);

  EXPECT_TRUE(ini.Update([&] {
    EXPECT_TRUE(ini.WriteString("A", "y", "2"));
    // Reads inside see the changes made so far.
    EXPECT_EQ(ini.ReadString("A", "y"), "2");
    EXPECT_TRUE(ini.DeleteSection("A"));
    EXPECT_TRUE(ini.WriteString("B", "z", "3"));
    EXPECT_FALSE(ini.WriteString("B", "bad", "\xF0\x9F\x98\x80"));
    // Nothing is on disk until the update ends.
    EXPECT_EQ(ScratchFolder::Read(path_), "[A]\nx=1\n");
  }));
  EXPECT_EQ(ScratchFolder::Read(path_), "[B]\nz=3\n");
}

TEST_F(IniFileTest, CreateIfMissingNeverReplacesAFile) {
  IniFile ini(path_);
  EXPECT_TRUE(ini.CreateIfMissing("[QDM-359]\r\nMaxNumber=4\r\n"));
  EXPECT_TRUE(ini.CreateIfMissing("[QDM-359]\r\nMaxNumber=9\r\n"));
  EXPECT_EQ(ScratchFolder::Read(path_), "[QDM-359]\r\nMaxNumber=4\r\n");
}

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

  EXPECT_EQ(FirstCharacterWithoutCp932("実験台 ～ ｶﾀｶﾅ ①"), "");
  EXPECT_EQ(FirstCharacterWithoutCp932("Café"), "é");
  EXPECT_EQ(FirstCharacterWithoutCp932("A\xF0\x9F\x98\x80ü"), "\xF0\x9F\x98\x80");
}

}  // namespace
}  // namespace zel
