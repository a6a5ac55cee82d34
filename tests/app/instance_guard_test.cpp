#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "app/InstanceGuard.h"
#include "tests/ScratchFolder.h"

namespace zel {
namespace {

using testing_support::ScratchFolder;

using Result = InstanceGuard::Result;

// A second process takes the lock and reports back through a pipe, then waits to be killed.
pid_t StartHolder(const std::string& folder, char& report) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return -1;
  pid_t child = fork();
  if (child == 0) {
    close(pipeFds[0]);
    InstanceGuard guard("ZEL", folder);
    char result = guard.Acquire() == Result::kAcquired ? 'A' : 'x';
    if (write(pipeFds[1], &result, 1) != 1) _exit(1);
    for (;;) pause();
  }
  close(pipeFds[1]);
  report = 0;
  if (child > 0 && read(pipeFds[0], &report, 1) != 1) report = 0;
  close(pipeFds[0]);
  return child;
}

TEST(InstanceGuard, FirstProcessWinsAndTheLockDiesWithIt) {
  ScratchFolder folder;
  char report = 0;
  pid_t holder = StartHolder(folder.Path(), report);
  ASSERT_GT(holder, 0);
  ASSERT_EQ(report, 'A');

  InstanceGuard guard("ZEL", folder.Path());
  EXPECT_EQ(guard.Acquire(), Result::kBusy);
  EXPECT_FALSE(guard.Held());
  EXPECT_EQ(InstanceGuard("OTHER", folder.Path()).Acquire(), Result::kAcquired);

  kill(holder, SIGKILL);
  int status = 0;
  waitpid(holder, &status, 0);
  EXPECT_EQ(guard.Acquire(), Result::kAcquired);
  EXPECT_TRUE(guard.Held());
}

TEST(InstanceGuard, ReleaseLetsTheNextCopyIn) {
  ScratchFolder folder;
  InstanceGuard first("ZEL", folder.Path());
  InstanceGuard second("ZEL", folder.Path());
  EXPECT_EQ(first.Acquire(), Result::kAcquired);
  EXPECT_EQ(first.Acquire(), Result::kAcquired);
  EXPECT_EQ(second.Acquire(), Result::kBusy);
  first.Release();
  EXPECT_FALSE(first.Held());
  EXPECT_EQ(second.Acquire(), Result::kAcquired);
  EXPECT_TRUE(std::filesystem::exists(second.LockPath()));
}

// Reading is enough to lock, so a read-only lock file serves.
TEST(InstanceGuard, UsesAnExistingReadOnlyLockFile) {
  ScratchFolder folder;
  InstanceGuard guard("ZEL", folder.Path());
  ScratchFolder::Write(guard.LockPath(), "");
  std::filesystem::permissions(guard.LockPath(), std::filesystem::perms::owner_read);
  EXPECT_EQ(guard.Acquire(), Result::kAcquired);
}

TEST(InstanceGuard, ReportsALockFileItCannotOpen) {
  ScratchFolder folder;
  EXPECT_EQ(InstanceGuard("ZEL", folder.File("missing")).Acquire(), Result::kUnavailable);
  InstanceGuard linked("ZEL", folder.Path());
  std::filesystem::create_symlink(folder.File("elsewhere"), linked.LockPath());
  EXPECT_EQ(linked.Acquire(), Result::kUnavailable);
  EXPECT_FALSE(std::filesystem::exists(folder.File("elsewhere")));
}

// Each user's copies exclude each other, never another user's: the lock lives in the user's
// runtime folder, or under a name carrying the user id in /tmp when there is none.
TEST(InstanceGuard, LockIsPerUser) {
  struct Case {
    const char* runtimeFolder;
    unsigned userId;
    const char* folder;
    const char* name;
  };
  const Case cases[] = {
      {"/run/user/1000", 1000, "/run/user/1000", "ZEL"},
      {"", 1000, "/tmp", "ZEL-1000"},
      {"", 1001, "/tmp", "ZEL-1001"},
      {"run/user/5", 5, "/tmp", "ZEL-5"},  // a relative runtime folder is not used
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.runtimeFolder);
    const InstanceLockLocation at = UserInstanceLock("ZEL", c.runtimeFolder, c.userId);
    EXPECT_EQ(at.folder, c.folder);
    EXPECT_EQ(at.name, c.name);
  }
  // Two users sharing /tmp: both copies run.
  ScratchFolder folder;
  InstanceGuard first(UserInstanceLock("ZEL", "", 1000).name, folder.Path());
  InstanceGuard second(UserInstanceLock("ZEL", "", 1001).name, folder.Path());
  EXPECT_EQ(first.Acquire(), Result::kAcquired);
  EXPECT_EQ(second.Acquire(), Result::kAcquired);
}

// Anything but this user's regular file in a folder only this user (or, sticky, nobody else)
// can change is not taken as the lock: the copy starts unguarded and says why on standard
// error. Each case runs in a child with an alarm, so an open that blocks fails the case.
TEST(InstanceGuard, RefusesWhatIsNotThisUsersLockFileAndSaysWhy) {
  struct Case {
    const char* name;
    std::function<void(const ScratchFolder&, const std::string& lock)> make;
    const char* reason;  // empty: the lock is taken
  };
  const Case cases[] = {
      {"fifo", [](const ScratchFolder&, const std::string& lock) { mkfifo(lock.c_str(), 0600); },
       "not a regular file"},
      {"folder",
       [](const ScratchFolder&, const std::string& lock) {
         std::filesystem::create_directory(lock);
       },
       "not a regular file"},
      {"symbolic link to a file",
       [](const ScratchFolder& f, const std::string& lock) {
         ScratchFolder::Write(f.File("real"), "");
         std::filesystem::create_symlink(f.File("real"), lock);
       },
       "a symbolic link"},
      {"folder others can write",
       [](const ScratchFolder& f, const std::string&) { chmod(f.Path().c_str(), 0777); },
       "its folder can be written by other users"},
      {"sticky folder",
       [](const ScratchFolder& f, const std::string&) { chmod(f.Path().c_str(), 01777); }, ""},
      {"another user's file",
       [](const ScratchFolder&, const std::string& lock) {
         ScratchFolder::Write(lock, "");
         EXPECT_EQ(chown(lock.c_str(), 65534, 65534), 0);
       },
       "owned by another user"},
  };
  for (const Case& c : cases) {
    if (std::string(c.name) == "another user's file" && geteuid() != 0) continue;
    ScratchFolder folder;
    InstanceGuard guard("ZEL", folder.Path());
    c.make(folder, guard.LockPath());
    testing::internal::CaptureStderr();
    const pid_t child = fork();
    if (child == 0) {
      alarm(5);
      _exit(static_cast<int>(guard.Acquire()));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    const std::string said = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(WIFEXITED(status)) << c.name << ": the start hung";
    const auto result = static_cast<Result>(WEXITSTATUS(status));
    if (*c.reason == '\0') {
      EXPECT_EQ(result, Result::kAcquired) << c.name;
      EXPECT_EQ(said, "") << c.name;
      continue;
    }
    EXPECT_EQ(result, Result::kUnavailable) << c.name;
    EXPECT_EQ(said, "ZEL: instance lock " + guard.LockPath() + ": " + c.reason +
                        "; starting without it\n")
        << c.name;
  }
}

}  // namespace
}  // namespace zel
