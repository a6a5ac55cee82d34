#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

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

// A lock file left by another user may be read-only for us; reading is enough to lock.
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

}  // namespace
}  // namespace zel
