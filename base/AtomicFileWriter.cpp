#include "base/AtomicFileWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <string>
#include <vector>

#include "base/Prefault.h"

namespace zel {
namespace {

constexpr int kNameAttempts = 100;
constexpr std::size_t kMaxStemBytes = 200;
// The kernel's own limit on links followed in one path.
constexpr int kMaxLinks = 40;

// Follows symbolic links to the file they finally name, which need not exist (a dangling
// link names the file to create). False for a loop or a link that cannot be read.
bool FollowLinks(std::filesystem::path path, std::filesystem::path& resolved) {
  for (int followed = 0; followed <= kMaxLinks; ++followed) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
      resolved = std::move(path);
      return true;
    }
    std::string link(256, '\0');
    for (;;) {
      const ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
      if (n < 0) return false;
      if (static_cast<std::size_t>(n) < link.size()) {
        link.resize(static_cast<std::size_t>(n));
        break;
      }
      link.resize(link.size() * 2);
    }
    const std::filesystem::path next(link);
    path = next.is_absolute() ? next : path.parent_path() / next;
  }
  return false;
}

std::string RandomSuffix() {
  static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  static std::mt19937 generator{std::random_device{}()};
  std::uniform_int_distribution<int> pick(0, sizeof(kChars) - 2);
  std::string s(8, ' ');
  for (char& c : s) c = kChars[pick(generator)];
  return s;
}

// A free name beside the target for a temporary: ".NAME.xxxxxxxx", shortened so that it
// stays within the name limit. `place` makes the file under the name it is given (false
// with errno EEXIST when the name is taken).
template <typename Place>
bool PlaceUnderFreeName(const std::filesystem::path& target, std::filesystem::path& name,
                        Place place) {
  const std::string stem = "." + target.filename().string().substr(0, kMaxStemBytes) + ".";
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::filesystem::path candidate = target.parent_path() / (stem + RandomSuffix());
    if (place(candidate)) {
      name = std::move(candidate);
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

bool ReadWhole(int fd, std::vector<char>& bytes) {
  bytes.clear();
  char buffer[65536];
  for (off_t at = 0;;) {
    const ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    bytes.insert(bytes.end(), buffer, buffer + n);
    at += n;
  }
}

// Puts exactly these bytes in the file, in place.
bool Overwrite(int fd, const std::vector<char>& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n =
        ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0 && ::fsync(fd) == 0;
}

void SyncFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  // The new name is already visible; a failed folder flush only weakens crash safety.
  (void)::fsync(fd);
  ::close(fd);
}

}  // namespace

AtomicFileWriter::AtomicFileWriter(const std::filesystem::path& target) : requested_(target) {}

AtomicFileWriter::~AtomicFileWriter() {
  Discard();
}

bool AtomicFileWriter::Open() {
  Discard();
  writeThrough_ = false;
  if (!FollowLinks(requested_, target_)) return false;
  exists_ = ::stat(target_.c_str(), &old_) == 0;
  if (!exists_ && errno != ENOENT) return false;
  if (exists_) {
    if (!S_ISREG(old_.st_mode)) return false;
    if (::faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0) return false;
  }
  if (!OpenTemporary()) return false;
  if (exists_ && !TakeOldAttributes()) {
    Discard();
    return false;
  }
  return true;
}

bool AtomicFileWriter::OpenTemporary() {
  const std::filesystem::path folder = target_.parent_path();
  // 0666 lets the process umask decide, as for any newly created file.
  fd_ = ::open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
  if (fd_ >= 0) return true;
  // File systems without unnamed files get a named temporary, removed on every failure.
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return false;
  return PlaceUnderFreeName(target_, temporary_, [this](const std::filesystem::path& name) {
    fd_ = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    return fd_ >= 0;
  });
}

bool AtomicFileWriter::TakeOldAttributes() {
  // A rename would split the links, or hand the file to this process's owner and group.
  if (old_.st_nlink > 1) {
    writeThrough_ = true;
    return true;
  }
  if ((old_.st_uid != ::geteuid() || old_.st_gid != ::getegid()) &&
      ::fchown(fd_, old_.st_uid, old_.st_gid) != 0) {
    writeThrough_ = true;
    return true;
  }
  return ::fchmod(fd_, old_.st_mode & 07777) == 0;
}

bool AtomicFileWriter::Write(const void* data, std::size_t size) {
  if (fd_ < 0) return false;
  const auto* p = static_cast<const char*>(data);
  PrefaultForReading(p, size);
  while (size > 0) {
    const ssize_t n = ::write(fd_, p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return false;
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool AtomicFileWriter::Commit() {
  if (fd_ < 0) return false;
  const bool ok = ::fsync(fd_) == 0 && (writeThrough_ ? WriteThrough() : LinkIn());
  Discard();
  if (ok && !writeThrough_) SyncFolder(target_.parent_path());
  return ok;
}

bool AtomicFileWriter::LinkIn() {
  if (temporary_.empty()) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    auto link = [&self](const std::filesystem::path& name) {
      return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
    };
    // A new file gets its name in one step; linking never replaces one made meanwhile.
    if (!exists_) return link(target_);
    if (!PlaceUnderFreeName(target_, temporary_, link)) return false;
  }
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) return false;
  temporary_.clear();
  return true;
}

bool AtomicFileWriter::WriteThrough() {
  const int fd = ::open(target_.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat now {};
  std::vector<char> old;
  std::vector<char> fresh;
  bool ok = ::fstat(fd, &now) == 0 && now.st_dev == old_.st_dev && now.st_ino == old_.st_ino &&
            ReadWhole(fd, old) && ReadWhole(fd_, fresh);
  if (ok && !Overwrite(fd, fresh)) {
    ok = false;
    // The old content goes back; if even that fails, nothing more can be done here.
    (void)Overwrite(fd, old);
  }
  ::close(fd);
  return ok;
}

void AtomicFileWriter::Discard() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!temporary_.empty()) {
    ::unlink(temporary_.c_str());
    temporary_.clear();
  }
}

}  // namespace zel
