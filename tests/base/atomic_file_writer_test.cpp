/*
 * Tests AtomicFileWriter, which is opened on a target path, written and then committed, against
 * awkward targets: FIFOs, folders, chained, dangling and looping symbolic links, hard links,
 * read-only files, other users' files and a writer killed mid-save. Afterwards each test checks
 * the target's type, owner, mode, inode or content and lists the folder, so no temporary file may
 * be left beside it. The parts needing another user's file run only as root. AsOrdinaryUser runs
 * whatever must be refused or allowed by normal permissions in a forked child.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "base/AtomicFileWriter.h"
#include "tests/ScratchFolder.h"

namespace zel {
namespace {

using testing_support::ReadBytes;
using testing_support::ScratchFolder;
using testing_support::WriteBytes;

namespace fs = std::filesystem;

// User and group ID used as the other user; it is only passed to chown, setgid and setuid.
constexpr uid_t kOtherUser = 65534;

bool Save(const fs::path& path, const std::string& text) {
  AtomicFileWriter writer(path);
  // && stops at the first failing step, so a refused Open never reaches Write or Commit.
  return writer.Open() && writer.Write(text.data(), text.size()) && writer.Commit();
}

std::string Text(const fs::path& path) {
  const auto bytes = ReadBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

struct stat Stat(const fs::path& path) {
  struct stat info {};
  // lstat, not stat, so a symbolic link is reported as a link rather than as the file it names.
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return info;
}

// Runs `body` in a child process as an ordinary user (the other user when the tests run as
// root, whom the kernel would let write anything); gives the child's verdict.
bool AsOrdinaryUser(const std::function<bool()>& body) {
  const pid_t child = ::fork();
  if (child == 0) {
    // The group is dropped before the user, since after setuid the process may no longer change
    // its group; exit code 2 marks a failed drop, which the parent counts as false like any
    // non-zero code.
    if (::geteuid() == 0 && (::setgid(kOtherUser) != 0 || ::setuid(kOtherUser) != 0)) ::_exit(2);
    ::_exit(body() ? 0 : 1);
  }
  int status = 0;
  // A failed fork, a child ended by a signal or any non-zero exit all count as false.
  return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

class AtomicFileWriterTest : public ::testing::Test {
 protected:
  // Every test starts from a fresh scratch folder holding old.zel with the text "old".
  AtomicFileWriterTest() { WriteBytes(folder_ / "old.zel", {'o', 'l', 'd'}); }
  ScratchFolder folder_;
};

TEST_F(AtomicFileWriterTest, TargetsThatAreNotRegularFilesAreRefusedAndStayAsTheyAre) {
  const fs::path fifo = folder_ / "fifo.zel";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
  fs::create_directory(folder_ / "folder.zel");
  // The link to the FIFO must be refused as well, so the writer judges what the link names, not
  // just the link.
  fs::create_symlink("fifo.zel", folder_ / "to-fifo.zel");
  for (const char* name : {"fifo.zel", "folder.zel", "to-fifo.zel"}) {
    EXPECT_FALSE(Save(folder_ / name, "new")) << name;
  }
  EXPECT_TRUE(S_ISFIFO(Stat(fifo).st_mode));
  EXPECT_TRUE(S_ISDIR(Stat(folder_ / "folder.zel").st_mode));
  EXPECT_TRUE(S_ISLNK(Stat(folder_ / "to-fifo.zel").st_mode));
  // Names lists the folder sorted; nothing but the original entries may remain after the refusals.
  EXPECT_EQ(folder_.Names(),
            (std::vector<std::string>{"fifo.zel", "folder.zel", "old.zel", "to-fifo.zel"}));
}

TEST_F(AtomicFileWriterTest, FilesTheUserMayNotWriteAreRefused) {
  const fs::path mine = folder_ / "old.zel";
  // The folder is open to everyone, so the refusal must come from the file's own mode; as root the
  // file is first given to the other user, so the child is refused as the owner of a read-only
  // file.
  ASSERT_EQ(::chmod(folder_.path().c_str(), 0777), 0);
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(mine.c_str(), kOtherUser, kOtherUser), 0);
  }
  ASSERT_EQ(::chmod(mine.c_str(), 0444), 0);
  EXPECT_TRUE(AsOrdinaryUser([&] { return !Save(mine, "new"); })) << "a read-only file";
  EXPECT_EQ(Text(mine), "old");
  EXPECT_EQ(Stat(mine).st_mode & 07777, 0444u);

  if (::geteuid() != 0) GTEST_SKIP() << "another user's file needs root to set up";
  const fs::path theirs = folder_ / "theirs.zel";
  WriteBytes(theirs, {'t', 'h', 'e', 'i', 'r', 's'});
  ASSERT_EQ(::chmod(theirs.c_str(), 0644), 0);
  EXPECT_TRUE(AsOrdinaryUser([&] { return !Save(theirs, "new"); })) << "another user's file";
  EXPECT_EQ(Text(theirs), "theirs");
  // The file stays root's and unchanged.
  EXPECT_EQ(Stat(theirs).st_uid, 0u);
}

TEST_F(AtomicFileWriterTest, AnotherUsersFileThatMayBeWrittenKeepsItsOwner) {
  if (::geteuid() != 0) GTEST_SKIP() << "another user's file needs root to set up";
  // In a sticky, world-writable folder the child may not rename over root's file, yet mode 0666
  // lets it write; the file must keep root as owner and its mode.
  ASSERT_EQ(::chmod(folder_.path().c_str(), 01777), 0);
  const fs::path shared = folder_ / "shared.zel";
  WriteBytes(shared, {'o', 'l', 'd'});
  ASSERT_EQ(::chmod(shared.c_str(), 0666), 0);
  EXPECT_TRUE(AsOrdinaryUser([&] { return Save(shared, "written by another"); }));
  EXPECT_EQ(Text(shared), "written by another");
  EXPECT_EQ(Stat(shared).st_uid, 0u);
  EXPECT_EQ(Stat(shared).st_mode & 07777, 0666u);

  // Root itself replaces it as the owner had it.
  ASSERT_EQ(::chown(shared.c_str(), kOtherUser, kOtherUser), 0);
  ASSERT_EQ(::chmod(shared.c_str(), 0640), 0);
  // Saved by root, the file keeps the owner, group and mode it had: 65534, 65534 and 0640.
  ASSERT_TRUE(Save(shared, "by root"));
  EXPECT_EQ(Stat(shared).st_uid, kOtherUser);
  EXPECT_EQ(Stat(shared).st_gid, kOtherUser);
  EXPECT_EQ(Stat(shared).st_mode & 07777, 0640u);
  EXPECT_EQ(folder_.Names(), (std::vector<std::string>{"old.zel", "shared.zel"}));
}

TEST_F(AtomicFileWriterTest, SymbolicLinksStayLinksAndTheFileTheyNameIsWritten) {
  fs::create_symlink("old.zel", folder_ / "link.zel");
  fs::create_symlink("link.zel", folder_ / "link-to-link.zel");
  fs::create_symlink("sub/missing.zel", folder_ / "dangling.zel");
  // sub is made after the link exists; the file the link names is still missing, so the save must
  // create it there.
  fs::create_directory(folder_ / "sub");
  // Both links are followed down to old.zel, which receives the content, and both stay links.
  ASSERT_TRUE(Save(folder_ / "link-to-link.zel", "through two links"));
  EXPECT_EQ(Text(folder_ / "old.zel"), "through two links");
  ASSERT_TRUE(Save(folder_ / "dangling.zel", "created"));
  EXPECT_EQ(Text(folder_ / "sub" / "missing.zel"), "created");
  for (const char* name : {"link.zel", "link-to-link.zel", "dangling.zel"}) {
    EXPECT_TRUE(S_ISLNK(Stat(folder_ / name).st_mode)) << name;
  }
  EXPECT_EQ(folder_.Names(), (std::vector<std::string>{"dangling.zel", "link-to-link.zel",
                                                       "link.zel", "old.zel", "sub"}));
}

TEST_F(AtomicFileWriterTest, LoopingLinksAreRefusedAndStayLinks) {
  fs::create_symlink("b.zel", folder_ / "a.zel");
  fs::create_symlink("a.zel", folder_ / "b.zel");
  // A link cycle cannot be resolved, so the save fails and both links stay as they were.
  EXPECT_FALSE(Save(folder_ / "a.zel", "new"));
  EXPECT_TRUE(S_ISLNK(Stat(folder_ / "a.zel").st_mode));
  EXPECT_TRUE(S_ISLNK(Stat(folder_ / "b.zel").st_mode));
  EXPECT_EQ(folder_.Names(), (std::vector<std::string>{"a.zel", "b.zel", "old.zel"}));
}

TEST_F(AtomicFileWriterTest, HardLinksKeepSharingTheFile) {
  ASSERT_EQ(::link((folder_ / "old.zel").c_str(), (folder_ / "second.zel").c_str()), 0);
  // Mode 0604 differs from the usual default, so finding it afterwards shows the file kept its
  // mode.
  ASSERT_EQ(::chmod((folder_ / "old.zel").c_str(), 0604), 0);
  const ino_t inode = Stat(folder_ / "old.zel").st_ino;
  ASSERT_TRUE(Save(folder_ / "old.zel", "longer new content"));
  ASSERT_TRUE(Save(folder_ / "second.zel", "short"));
  EXPECT_EQ(Text(folder_ / "old.zel"), "short");
  // Same inode and still two links: each save through either name wrote the shared file rather
  // than replacing one name, and the shorter second save left no trace of the longer first one.
  EXPECT_EQ(Stat(folder_ / "old.zel").st_ino, inode);
  EXPECT_EQ(Stat(folder_ / "old.zel").st_nlink, 2u);
  EXPECT_EQ(Stat(folder_ / "old.zel").st_mode & 07777, 0604u);
  EXPECT_EQ(folder_.Names(), (std::vector<std::string>{"old.zel", "second.zel"}));
}

// A save killed before it is complete leaves no temporary file behind.
TEST_F(AtomicFileWriterTest, AKilledSaveLeavesNothingBehind) {
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    AtomicFileWriter writer(folder_ / "old.zel");
    // One MiB, written before the signal, so temporary content exists when the child dies.
    const std::vector<char> block(1 << 20, 'x');
    // The child tells the parent over the pipe only after Open and Write succeeded, then waits
    // without committing.
    if (writer.Open() && writer.Write(block.data(), block.size())) (void)!::write(ready[1], "r", 1);
    ::pause();
    ::_exit(0);
  }
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  ::close(ready[0]);
  ::close(ready[1]);
  EXPECT_EQ(folder_.Names(), std::vector<std::string>{"old.zel"});
  EXPECT_EQ(Text(folder_ / "old.zel"), "old");
}

}  // namespace
}  // namespace zel
