/*
 * Tests how WriteWaveformFile fails and what it leaves behind. A missing folder or a FIFO gives
 * the open-error message, and a write cut short by a file-size limit or too few samples gives the
 * write-error message. In each case the old file stays and no extra file appears. It also checks
 * that a replaced file keeps its mode and that a save through a symbolic link rewrites the link's
 * target.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "file/WaveformFile.h"
#include "tests/ScratchFolder.h"

namespace zel {
namespace {

using testing_support::ReadBytes;
using testing_support::ScratchFolder;

class SaveTest : public ::testing::Test {
 protected:
  FileResult Save(const std::filesystem::path& path, uint32_t count, double value) {
    DocumentFileData data;
    // Sampling time 1 and a total of 100 · count keep the header consistent for any count.
    data.header.samplingTime100 = 1;
    data.header.sampleCount = count;
    data.header.totalTime = 100 * count;
    std::vector<double> samples(count, value);
    return WriteWaveformFile(path, data, samples, ViewState{}, EditingFlags{}, "", 0);
  }

  ScratchFolder folder_;
};

TEST_F(SaveTest, MissingFolderGivesOpenErrorAndCreatesNothing) {
  const FileResult r = Save(folder_ / "no-such-folder" / "a.zel", 20, 1.0);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message, "ファイルオープンエラーです。");
  EXPECT_TRUE(folder_.Names().empty());
}

TEST_F(SaveTest, SaveOverAFifoIsAnOpenErrorAndLeavesTheFifo) {
  const auto fifo = folder_ / "fifo.zel";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
  const FileResult r = Save(fifo, 20, 1.0);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message, "ファイルオープンエラーです。");
  struct stat info {};
  // lstat reports the name itself, so this fails if the save put anything in place of the FIFO.
  ASSERT_EQ(::lstat(fifo.c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

// A file-size limit makes the second save fail part-way through its sample block, which
// works even for root. It runs in a child process so the limit stays there.
TEST_F(SaveTest, FailedSaveLeavesTheOldFileIntactAndNoTemporary) {
  const auto path = folder_ / "wave.zel";
  ASSERT_TRUE(Save(path, 20, 1.0).ok);
  const auto before = ReadBytes(path);

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    // 100000 bytes takes the 5120 fixed bytes but not the 262144 · 8 = 2097152 sample bytes, so
    // the write fails part-way through.
    const rlimit limit{100000, 100000};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const FileResult r = Save(path, 262144, 2.0);
    ::_exit(!r.ok && r.message == "ファイル書き込みエラーです。" ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the save should have failed with a write error";
  EXPECT_EQ(ReadBytes(path), before);
  // Only the original name remains, so the failed save's temporary file is gone.
  EXPECT_EQ(folder_.Names(), std::vector<std::string>{"wave.zel"});
}

TEST_F(SaveTest, SamplesMissingFromTheCallerAreAWriteError) {
  DocumentFileData data;
  data.header.sampleCount = 30;
  // One sample short of the 30 that the header claims.
  std::vector<double> samples(29);
  const FileResult r =
      WriteWaveformFile(folder_ / "a.zel", data, samples, ViewState{}, EditingFlags{}, "", 0);
  EXPECT_EQ(r.message, "ファイル書き込みエラーです。");
  EXPECT_TRUE(folder_.Names().empty());
}

TEST_F(SaveTest, ReplacedFileKeepsItsModeAndANewFileFollowsTheUmask) {
  const auto path = folder_ / "mode.zel";
  // With umask 022, a file the save creates is expected to come out 0644.
  const mode_t old = ::umask(022);
  ASSERT_TRUE(Save(path, 20, 1.0).ok);
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0644u);

  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  // The save replaces a file already at 0640. The mode survives, and the size reflects the new 30
  // samples: 5120 + 240 = 5360.
  ASSERT_TRUE(Save(path, 30, 2.0).ok);
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(ReadBytes(path).size(), 5120u + 30 * 8);
  ::umask(old);
}

TEST_F(SaveTest, SavingThroughASymbolicLinkReplacesTheTarget) {
  const auto target = folder_ / "target.zel";
  const auto link = folder_ / "link.zel";
  ASSERT_TRUE(Save(target, 20, 1.0).ok);
  // A relative link target, resolved inside the folder.
  std::filesystem::create_symlink(target.filename(), link);
  ASSERT_TRUE(Save(link, 25, 2.0).ok);
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ReadBytes(target).size(), 5120u + 25 * 8);
  // Exactly two names: no temporary file is left, and the link was not turned into a regular file.
  EXPECT_EQ(folder_.Names(), (std::vector<std::string>{"link.zel", "target.zel"}));
}

}  // namespace
}  // namespace zel
