// Saves killed at every stage: afterwards, once the next open has undone what was
// interrupted, every file holds its old content or its new one, never a mixture; what killed
// saves leave beside a file (journals, named temporaries) is removed when it is ours alone.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "base/AtomicFileWriter.h"
#include "base/IniFile.h"
#include "base/RollbackJournal.h"
#include "tests/ScratchFolder.h"

namespace zel {
namespace {

using testing_support::ReadBytes;
using testing_support::ScratchFolder;
using testing_support::WriteBytes;

namespace fs = std::filesystem;

constexpr uid_t kOtherUser = 65534;

// The stage the child stops at (counted over every stage call), and where it says so.
int stopAt = -1;
int stagesSeen = 0;
int stoppedPipe = -1;

void StopAtChosenStage(SaveStage) {
  if (stagesSeen++ != stopAt) return;
  (void)!::write(stoppedPipe, "s", 1);
  for (;;) ::pause();
}

std::vector<char> Pattern(std::size_t size, char seed) {
  std::vector<char> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(seed + i % 251);
  return bytes;
}

std::vector<char> Content(const fs::path& path) {
  const auto bytes = ReadBytes(path);
  return std::vector<char>(bytes.begin(), bytes.end());
}

enum class Kind { kPlain, kHardLinked, kOtherUsersWritable };

// Forks a saver of `fresh` over the target that stops at stage `stage` and is killed there
// by this process; false when it ran to its end without reaching that stage.
bool KillSaveAtStage(const fs::path& target, const std::vector<char>& fresh, int stage,
                     bool asOtherUser) {
  int stopped[2];
  if (::pipe(stopped) != 0) return false;
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(stopped[0]);
    if (asOtherUser && (::setgid(kOtherUser) != 0 || ::setuid(kOtherUser) != 0)) ::_exit(2);
    stopAt = stage;
    stoppedPipe = stopped[1];
    AtomicFileWriter::SetStageObserver(StopAtChosenStage);
    AtomicFileWriter writer(target);
    const bool ok = writer.Open() && writer.Write(fresh.data(), fresh.size()) && writer.Commit();
    ::_exit(ok ? 0 : 1);
  }
  ::close(stopped[1]);
  char c = 0;
  const bool reached = ::read(stopped[0], &c, 1) == 1;
  ::close(stopped[0]);
  if (reached) ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!reached) {
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  return reached;
}

TEST(InterruptedSaveTest, EveryFileIsOldOrNewAfterAKillAtAnyStage) {
  struct Case {
    Kind kind;
    int stages;  // the stages a complete save passes
  };
  // 1 MiB is written through in four pieces.
  const Case cases[] = {{Kind::kPlain, 1}, {Kind::kHardLinked, 7}, {Kind::kOtherUsersWritable, 7}};
  const std::vector<char> old = Pattern(1 << 20, 'a');
  const std::vector<char> fresh = Pattern((1 << 20) - 1000, 'k');
  for (const Case& c : cases) {
    if (c.kind == Kind::kOtherUsersWritable && ::geteuid() != 0)
      continue;  // another user's file needs root to set up
    for (int stage = 0; stage <= c.stages; ++stage) {
      SCOPED_TRACE(testing::Message() << "kind " << static_cast<int>(c.kind) << " stage " << stage);
      ScratchFolder folder;
      const fs::path target = folder / "big.zel";
      WriteBytes(target, std::vector<uint8_t>(old.begin(), old.end()));
      if (c.kind == Kind::kHardLinked) {
        ASSERT_EQ(::link(target.c_str(), (folder / "other.zel").c_str()), 0);
      }
      if (c.kind == Kind::kOtherUsersWritable) {
        ASSERT_EQ(::chmod(folder.path().c_str(), 0777), 0);
        ASSERT_EQ(::chmod(target.c_str(), 0666), 0);
      }
      const bool killed =
          KillSaveAtStage(target, fresh, stage, c.kind == Kind::kOtherUsersWritable);
      EXPECT_EQ(killed, stage < c.stages);
      const std::vector<char> before = Content(target);
      const bool mixed = before != old && before != fresh;

      const SaveRecovery recovery = AtomicFileWriter::RecoverInterruptedSave(target);
      const std::vector<char> after = Content(target);
      EXPECT_TRUE(after == old || after == fresh) << "size " << after.size();
      if (mixed) {
        EXPECT_EQ(recovery, SaveRecovery::kRolledBack);
      }
      if (!killed) {
        EXPECT_EQ(after, fresh);
      }
      const std::vector<std::string> names = c.kind == Kind::kHardLinked
                                                 ? std::vector<std::string>{"big.zel", "other.zel"}
                                                 : std::vector<std::string>{"big.zel"};
      EXPECT_EQ(folder.Names(), names);
      if (c.kind == Kind::kHardLinked) {
        EXPECT_EQ(Content(folder / "other.zel"), after);
      }
      // The next save starts from a clean state.
      AtomicFileWriter writer(target);
      EXPECT_TRUE(writer.Open() && writer.Write("x", 1) && writer.Commit());
      EXPECT_EQ(Content(target), std::vector<char>{'x'});
    }
  }
}

// A killed write-through in the middle of its pieces leaves a mixture that only the journal
// can undo: the open that follows puts the old content back and removes the journal.
TEST(InterruptedSaveTest, TheJournalOfAKilledWriteThroughPutsTheOldContentBack) {
  ScratchFolder folder;
  const fs::path target = folder / "big.zel";
  const std::vector<char> old = Pattern(1 << 20, 'a');
  WriteBytes(target, std::vector<uint8_t>(old.begin(), old.end()));
  ASSERT_EQ(::link(target.c_str(), (folder / "other.zel").c_str()), 0);
  const std::vector<char> fresh = Pattern(1 << 20, 'k');
  ASSERT_TRUE(KillSaveAtStage(target, fresh, 4, false));  // after two of four pieces
  const std::vector<char> mixed = Content(target);
  EXPECT_NE(mixed, old);
  EXPECT_NE(mixed, fresh);
  EXPECT_TRUE(fs::exists(rollback_journal::PathFor(target)));
  EXPECT_EQ(AtomicFileWriter::RecoverInterruptedSave(folder / "other.zel"),
            SaveRecovery::kNothing);  // the other name has no journal of its own
  EXPECT_EQ(AtomicFileWriter::RecoverInterruptedSave(target), SaveRecovery::kRolledBack);
  EXPECT_EQ(Content(target), old);
  EXPECT_EQ(AtomicFileWriter::RecoverInterruptedSave(target), SaveRecovery::kNothing);
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"big.zel", "other.zel"}));
}

TEST(InterruptedSaveTest, JournalsThatDoNotCheckOutAreRemovedAndTheFileLeftAlone) {
  struct Case {
    const char* name;
    bool otherFile;    // the journal names another file's identity
    std::size_t cut;   // bytes cut off its end
    std::size_t flip;  // a byte changed (0: none)
  };
  const Case cases[] = {
      {"cut short", false, 1, 0},
      {"bad sum", false, 0, 40},
      {"another file's", true, 0, 0},
      {"empty", false, 1 << 30, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    const fs::path target = folder / "w.zel";
    WriteBytes(target, {'n', 'e', 'w'});
    struct stat identity {};
    ASSERT_EQ(::stat(target.c_str(), &identity), 0);
    if (c.otherFile) identity.st_ino += 1;
    const std::vector<char> old = Pattern(100, 'a');
    std::vector<uint8_t> journal = rollback_journal::Encode(identity, old);
    journal.resize(journal.size() - std::min(c.cut, journal.size()));
    if (c.flip != 0) journal[c.flip] ^= 1;
    WriteBytes(rollback_journal::PathFor(target), journal);
    EXPECT_EQ(AtomicFileWriter::RecoverInterruptedSave(target), SaveRecovery::kNothing);
    EXPECT_EQ(Content(target), (std::vector<char>{'n', 'e', 'w'}));
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"w.zel"});
  }
}

// While a save holds its journal, neither an open nor another save takes it for an
// interrupted one.
TEST(InterruptedSaveTest, ARunningSavesJournalIsLeftToIt) {
  ScratchFolder folder;
  const fs::path target = folder / "w.zel";
  WriteBytes(target, {'o', 'l', 'd'});
  ASSERT_EQ(::link(target.c_str(), (folder / "other.zel").c_str()), 0);
  int stopped[2];
  ASSERT_EQ(::pipe(stopped), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    stopAt = 1;  // the journal written, nothing overwritten yet
    stoppedPipe = stopped[1];
    AtomicFileWriter::SetStageObserver(StopAtChosenStage);
    AtomicFileWriter writer(target);
    ::_exit(writer.Open() && writer.Write("new", 3) && writer.Commit() ? 0 : 1);
  }
  char c = 0;
  ASSERT_EQ(::read(stopped[0], &c, 1), 1);
  EXPECT_EQ(AtomicFileWriter::RecoverInterruptedSave(target), SaveRecovery::kFailed);
  AtomicFileWriter writer(target);
  EXPECT_FALSE(writer.Open());
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  ::close(stopped[0]);
  ::close(stopped[1]);
  EXPECT_EQ(AtomicFileWriter::RecoverInterruptedSave(target), SaveRecovery::kRolledBack);
  EXPECT_EQ(Content(target), (std::vector<char>{'o', 'l', 'd'}));
}

// The settings file is read, and changed, only after an interrupted save of it is undone.
TEST(InterruptedSaveTest, TheSettingsFileIsReadAfterItsRollBack) {
  ScratchFolder folder;
  const fs::path path = folder / "ZEL.INI";
  const std::string old = "[Formula]\r\nFormula1=t\r\n";
  WriteBytes(path, std::vector<uint8_t>(old.begin(), old.end()));
  struct stat identity {};
  ASSERT_EQ(::stat(path.c_str(), &identity), 0);
  WriteBytes(rollback_journal::PathFor(path),
             rollback_journal::Encode(identity, std::span<const char>(old.data(), old.size())));
  const std::string mixed = "[Formula]\r\nFormula1=x*2\r\n";
  std::FILE* f = std::fopen(path.c_str(), "r+b");
  ASSERT_NE(f, nullptr);
  std::fwrite(mixed.data(), 1, mixed.size(), f);
  std::fclose(f);
  IniFile profile(path.string());
  EXPECT_EQ(profile.ReadString("Formula", "Formula1"), "t");
  EXPECT_FALSE(fs::exists(rollback_journal::PathFor(path)));
}

TEST(InterruptedSaveTest, OnlyOurOwnOldNamedTemporariesAreRemoved) {
  struct Case {
    const char* name;
    bool old;        // from before this process started
    bool otherUser;  // another user's
    bool removed;
  };
  const Case cases[] = {
      {".big.zel.abcd1234", true, false, true},   {".ZEL.INI.0a1b2c3d", true, false, true},
      {".big.zel.abcd1234", false, false, false}, {".big.zel.abcd1234", true, true, false},
      {".big.zel.abc", true, false, false},       {"big.zel.abcd1234", true, false, false},
      {".big.zel.ABCD1234", true, false, false},  {".other.zel.abcd1234", true, false, false},
  };
  for (const bool byOpen : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << (byOpen ? " open" : " save") << " old " << c.old
                                      << " other user " << c.otherUser);
      if (c.otherUser && ::geteuid() != 0) continue;  // needs root to set up
      ScratchFolder folder;
      const std::string target =
          std::string(c.name).find("INI") != std::string::npos ? "ZEL.INI" : "big.zel";
      WriteBytes(folder / target, {'o'});
      const fs::path leftover = folder / c.name;
      WriteBytes(leftover, std::vector<uint8_t>(1000, 'x'));
      const struct timespec past[2] = {{1000000000, 0}, {1000000000, 0}};
      const struct timespec future[2] = {{4000000000, 0}, {4000000000, 0}};
      ASSERT_EQ(::utimensat(AT_FDCWD, leftover.c_str(), c.old ? past : future, 0), 0);
      if (c.otherUser) {
        ASSERT_EQ(::chown(leftover.c_str(), kOtherUser, kOtherUser), 0);
      }
      if (byOpen) {
        EXPECT_EQ(AtomicFileWriter::RecoverInterruptedSave(folder / target),
                  SaveRecovery::kNothing);
      } else {
        AtomicFileWriter writer(folder / target);
        ASSERT_TRUE(writer.Open() && writer.Write("n", 1) && writer.Commit());
      }
      EXPECT_EQ(fs::exists(leftover), !c.removed);
      EXPECT_TRUE(fs::exists(folder / target));
    }
  }
}

}  // namespace
}  // namespace zel
