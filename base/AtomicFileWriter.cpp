#include "base/AtomicFileWriter.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <fstream>
#include <optional>
#include <random>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "base/Prefault.h"
#include "base/RollbackJournal.h"

namespace zel {
namespace {

constexpr int kNameAttempts = 100;
constexpr std::size_t kMaxStemBytes = 200;
// The kernel's own limit on links followed in one path.
constexpr int kMaxLinks = 40;
constexpr std::size_t kSuffixBytes = 8;
constexpr char kSuffixChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
// Files are overwritten in place in pieces of this size, each a stage of the save.
constexpr std::size_t kOverwritePiece = 256 * 1024;

void (*stageObserver)(SaveStage) = nullptr;

void Observe(SaveStage stage) {
  if (stageObserver != nullptr) stageObserver(stage);
}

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
  static std::mt19937 generator{std::random_device{}()};
  std::uniform_int_distribution<int> pick(0, sizeof(kSuffixChars) - 2);
  std::string s(kSuffixBytes, ' ');
  for (char& c : s) c = kSuffixChars[pick(generator)];
  return s;
}

std::string TemporaryStem(const std::filesystem::path& target) {
  return "." + target.filename().string().substr(0, kMaxStemBytes) + ".";
}

// A free name beside the target for a temporary: ".NAME.xxxxxxxx", shortened so that it
// stays within the name limit. `place` makes the file under the name it is given (false
// with errno EEXIST when the name is taken).
template <typename Place>
bool PlaceUnderFreeName(const std::filesystem::path& target, std::filesystem::path& name,
                        Place place) {
  const std::string stem = TemporaryStem(target);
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

bool WriteAllAt(int fd, const void* data, std::size_t size, off_t at) {
  const auto* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::pwrite(fd, p, size, at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    at += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Puts exactly these bytes in the file, in place.
bool Overwrite(int fd, std::span<const char> bytes) {
  for (std::size_t done = 0; done < bytes.size(); done += kOverwritePiece) {
    Observe(SaveStage::kOverwriting);
    const std::size_t piece = std::min(kOverwritePiece, bytes.size() - done);
    if (!WriteAllAt(fd, bytes.data() + done, piece, static_cast<off_t>(done))) return false;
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

// When this process started, by the system clock; nothing when /proc cannot tell.
std::optional<struct timespec> ProcessStart() {
  static const std::optional<struct timespec> start = []() -> std::optional<struct timespec> {
    std::ifstream self("/proc/self/stat");
    std::string line;
    if (!std::getline(self, line)) return std::nullopt;
    // Field 22, counted from the state that follows the command name's ")".
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    std::istringstream fields(line.substr(close + 1));
    std::string field;
    // The state is field 3, the start in clock ticks after boot field 22.
    for (int number = 3; number <= 22; ++number)
      if (!(fields >> field)) return std::nullopt;
    unsigned long long ticks = 0;
    if (std::from_chars(field.data(), field.data() + field.size(), ticks).ec != std::errc())
      return std::nullopt;
    std::ifstream stat("/proc/stat");
    unsigned long long boot = 0;
    for (std::string key; stat >> key;) {
      if (key == "btime") {
        stat >> boot;
        break;
      }
    }
    const long perSecond = ::sysconf(_SC_CLK_TCK);
    if (boot == 0 || perSecond <= 0) return std::nullopt;
    struct timespec at {};
    at.tv_sec = static_cast<time_t>(boot + ticks / static_cast<unsigned long long>(perSecond));
    at.tv_nsec = static_cast<long>((ticks % static_cast<unsigned long long>(perSecond)) *
                                   (1000000000LL / perSecond));
    return at;
  }
  ();
  return start;
}

bool Before(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

bool IsTemporaryName(const std::string& name, const std::string& stem) {
  if (name.size() != stem.size() + kSuffixBytes || name.compare(0, stem.size(), stem) != 0)
    return false;
  return name.find_first_not_of(kSuffixChars, stem.size()) == std::string::npos;
}

// Named temporaries of killed saves: our name pattern, this user's, and older than this
// process, so that no running save's temporary is taken.
void RemoveLeftoverTemporaries(const std::filesystem::path& target) {
  const std::optional<struct timespec> start = ProcessStart();
  if (!start) return;
  const std::filesystem::path folder = target.parent_path();
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return;
  const std::string stem = TemporaryStem(target);
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (!IsTemporaryName(name, stem)) continue;
    struct stat info {};
    if (::fstatat(::dirfd(dir), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISREG(info.st_mode) && info.st_uid == ::geteuid() && Before(info.st_mtim, *start))
      (void)::unlinkat(::dirfd(dir), name.c_str(), 0);
  }
  ::closedir(dir);
}

// Writes the journal of the file's old content, flushed and under its final name, and keeps
// it locked (journalFd) so that no other process takes it for an interrupted save's. It is
// made complete under another name and linked in, so it never shows half written.
bool PublishJournal(const std::filesystem::path& target, const struct stat& identity,
                    std::span<const char> old, int& journalFd) {
  const std::vector<uint8_t> bytes = rollback_journal::Encode(identity, old);
  const std::filesystem::path folder = target.parent_path();
  std::filesystem::path named;
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0) {
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return false;
    if (!PlaceUnderFreeName(target, named, [&fd](const std::filesystem::path& name) {
          fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
          return fd >= 0;
        }))
      return false;
  }
  const std::filesystem::path journal = rollback_journal::PathFor(target);
  // Whoever may read the file may read its old content.
  bool ok = ::fchmod(fd, identity.st_mode & 0666) == 0 && ::flock(fd, LOCK_EX) == 0 &&
            WriteAllAt(fd, bytes.data(), bytes.size(), 0) && ::fsync(fd) == 0;
  if (ok && named.empty()) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    ok = ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, journal.c_str(), AT_SYMLINK_FOLLOW) == 0;
  } else if (ok) {
    ok = ::link(named.c_str(), journal.c_str()) == 0;
  }
  if (!named.empty()) ::unlink(named.c_str());
  if (!ok) {
    ::close(fd);
    return false;
  }
  SyncFolder(folder);
  journalFd = fd;
  return true;
}

void RemoveJournal(const std::filesystem::path& target, int journalFd) {
  ::unlink(rollback_journal::PathFor(target).c_str());
  SyncFolder(target.parent_path());
  ::close(journalFd);
}

bool ReadAllOf(int fd, std::vector<uint8_t>& bytes) {
  std::vector<char> read;
  if (!ReadWhole(fd, read)) return false;
  bytes.assign(read.begin(), read.end());
  return true;
}

SaveRecovery RecoverAt(const std::filesystem::path& target) {
  RemoveLeftoverTemporaries(target);
  const std::filesystem::path journal = rollback_journal::PathFor(target);
  const int fd = ::open(journal.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? SaveRecovery::kNothing : SaveRecovery::kFailed;
  struct stat info {};
  std::vector<uint8_t> bytes;
  // A save that is running holds its journal locked.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || ::flock(fd, LOCK_EX | LOCK_NB) != 0 ||
      !ReadAllOf(fd, bytes)) {
    ::close(fd);
    return SaveRecovery::kFailed;
  }
  const std::optional<rollback_journal::Decoded> decoded = rollback_journal::Decode(bytes);
  SaveRecovery result = SaveRecovery::kNothing;
  if (decoded) {
    // A journal of another file (the name was replaced since) is stale.
    const int file = ::open(target.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat now {};
    if (file >= 0 && ::fstat(file, &now) == 0 && S_ISREG(now.st_mode) &&
        static_cast<uint64_t>(now.st_dev) == decoded->device &&
        static_cast<uint64_t>(now.st_ino) == decoded->inode) {
      const std::span<const char> old(reinterpret_cast<const char*>(decoded->old.data()),
                                      decoded->old.size());
      result = Overwrite(file, old) ? SaveRecovery::kRolledBack : SaveRecovery::kFailed;
    }
    if (file >= 0) ::close(file);
  }
  if (result != SaveRecovery::kFailed)
    RemoveJournal(target, fd);
  else
    ::close(fd);
  return result;
}

}  // namespace

SaveRecovery AtomicFileWriter::RecoverInterruptedSave(const std::filesystem::path& target) {
  std::filesystem::path resolved;
  if (!FollowLinks(target, resolved)) return SaveRecovery::kNothing;
  return RecoverAt(resolved);
}

void AtomicFileWriter::SetStageObserver(void (*observer)(SaveStage)) {
  stageObserver = observer;
}

AtomicFileWriter::AtomicFileWriter(const std::filesystem::path& target) : requested_(target) {}

AtomicFileWriter::~AtomicFileWriter() {
  Discard();
}

bool AtomicFileWriter::Open() {
  Discard();
  writeThrough_ = false;
  if (!FollowLinks(requested_, target_)) return false;
  // An interrupted save is undone before this one starts, so its journal never stands in
  // this one's way.
  if (RecoverAt(target_) == SaveRecovery::kFailed) return false;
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
  bool ok = ::fsync(fd_) == 0;
  if (ok) Observe(SaveStage::kTemporaryWritten);
  ok = ok && (writeThrough_ ? WriteThrough() : LinkIn());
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
  int journal = -1;
  bool ok = ::fstat(fd, &now) == 0 && now.st_dev == old_.st_dev && now.st_ino == old_.st_ino &&
            ReadWhole(fd, old) && ReadWhole(fd_, fresh) &&
            PublishJournal(target_, now, old, journal);
  if (ok) {
    Observe(SaveStage::kJournalWritten);
    // On a failure the old content goes back; if even that fails, the journal stays for the
    // next open to put it back.
    ok = Overwrite(fd, fresh);
    const bool intact = ok || Overwrite(fd, old);
    if (ok) Observe(SaveStage::kOverwritten);
    if (intact)
      RemoveJournal(target_, journal);
    else
      ::close(journal);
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
