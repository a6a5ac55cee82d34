#pragma once

#include <string>
#include <string_view>

namespace zel {

// A system-wide named lock that lets only the first copy of the program run: an flock on
// "<name>.lock" in a shared folder. The kernel drops the lock when its holder ends in any
// way (even killed), so a crashed copy never blocks the next start. Only a regular file this
// user owns, in a folder nobody else can change it in, serves as the lock; anything else
// there (a FIFO, a link, another user's file) is reported on standard error and leaves the
// program unguarded.
class InstanceGuard {
 public:
  enum class Result {
    kAcquired,     // this process now holds the lock
    kBusy,         // another copy holds it
    kUnavailable,  // the lock file cannot be used; nothing guards this copy
  };

  // The folder of the machine-wide lock files.
  static constexpr const char* kDefaultFolder = "/tmp";

  explicit InstanceGuard(std::string name, std::string folder = kDefaultFolder);
  ~InstanceGuard();
  InstanceGuard(const InstanceGuard&) = delete;
  InstanceGuard& operator=(const InstanceGuard&) = delete;

  Result Acquire();
  void Release();
  bool Held() const { return fd_ >= 0; }
  const std::string& LockPath() const { return path_; }

 private:
  std::string path_;
  int fd_ = -1;
};

// Where a user's instance lock lives: like the named mutex it stands for, it belongs to the
// user's session, so two users on one machine never exclude each other. In the user's
// runtime folder ($XDG_RUNTIME_DIR, given as runtimeFolder when set and absolute) under
// `name`; otherwise in /tmp under a name that carries the user id ("ZEL-1000").
struct InstanceLockLocation {
  std::string folder;
  std::string name;
};
InstanceLockLocation UserInstanceLock(std::string_view name, std::string_view runtimeFolder,
                                      unsigned userId);

}  // namespace zel
