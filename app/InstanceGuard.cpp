#include "app/InstanceGuard.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace zel {

namespace {

// Opens the lock file, creating it when it does not exist yet. An existing file is opened
// without O_CREAT: in a sticky /tmp the kernel refuses O_CREAT on a file another user owns
// (fs.protected_regular), although reading it is allowed and enough for flock.
int OpenLockFile(const std::string& path) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd >= 0 || errno != ENOENT) return fd;
    fd = open(path.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd >= 0) {
      // Readable by every user whatever the umask, so their copies can test the lock.
      fchmod(fd, 0644);
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  return -1;
}

}  // namespace

InstanceGuard::InstanceGuard(std::string name, std::string folder)
    : path_(std::move(folder) + "/" + std::move(name) + ".lock") {}

InstanceGuard::~InstanceGuard() {
  Release();
}

InstanceGuard::Result InstanceGuard::Acquire() {
  if (Held()) return Result::kAcquired;
  int fd = OpenLockFile(path_);
  if (fd < 0) return Result::kUnavailable;
  if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
    fd_ = fd;
    return Result::kAcquired;
  }
  int error = errno;
  close(fd);
  return error == EWOULDBLOCK ? Result::kBusy : Result::kUnavailable;
}

void InstanceGuard::Release() {
  if (!Held()) return;
  // The file stays: removing it would let a starting copy lock a file nobody else sees.
  flock(fd_, LOCK_UN);
  close(fd_);
  fd_ = -1;
}

InstanceLockLocation UserInstanceLock(std::string_view name, std::string_view runtimeFolder,
                                      unsigned userId) {
  if (!runtimeFolder.empty() && runtimeFolder.front() == '/') {
    return {std::string(runtimeFolder), std::string(name)};
  }
  return {InstanceGuard::kDefaultFolder, std::string(name) + "-" + std::to_string(userId)};
}

}  // namespace zel
