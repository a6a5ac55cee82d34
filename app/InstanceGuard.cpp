#include "app/InstanceGuard.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/FolderSafety.h"

namespace zel {

namespace {

// Opens the lock file at path for flock, creating it when it does not exist yet. The open
// never blocks and never follows a link; only a regular file owned by this user, in a folder
// nobody else can change it in, is taken. An existing file is opened without O_CREAT: in a
// sticky folder the kernel refuses O_CREAT on a file another user owns (fs.protected_regular).
// Gives -1 and the reason when the lock cannot be used.
int OpenLockFile(const std::string& path, std::string& problem) {
  const std::size_t slash = path.rfind('/');
  const std::string folderPath = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const int folder = open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) {
    problem = std::string("cannot open its folder: ") + std::strerror(errno);
    return -1;
  }
  struct stat info {};
  int fd = -1;
  if (fstat(folder, &info) != 0) {
    problem = std::strerror(errno);
  } else {
    problem = FolderProblem(info);
  }
  for (int attempt = 0; problem.empty() && fd < 0 && attempt < 2; ++attempt) {
    fd = openat(folder, name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd >= 0 || errno != ENOENT) break;
    fd = openat(folder, name.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    // Readable by every user whatever the umask.
    if (fd >= 0) fchmod(fd, 0644);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (problem.empty() && fd < 0) {
    problem = errno == ELOOP ? "a symbolic link" : std::strerror(errno);
  }
  close(folder);
  if (fd < 0) return -1;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    problem = "not a regular file";
  } else if (info.st_uid != geteuid()) {
    problem = "owned by another user";
  }
  if (!problem.empty()) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

InstanceGuard::InstanceGuard(std::string name, std::string folder)
    : path_(std::move(folder) + "/" + std::move(name) + ".lock") {}

InstanceGuard::~InstanceGuard() {
  Release();
}

InstanceGuard::Result InstanceGuard::Acquire() {
  if (Held()) return Result::kAcquired;
  std::string problem;
  int fd = OpenLockFile(path_, problem);
  if (fd < 0) {
    std::fprintf(stderr, "ZEL: instance lock %s: %s; starting without it\n", path_.c_str(),
                 problem.c_str());
    return Result::kUnavailable;
  }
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
