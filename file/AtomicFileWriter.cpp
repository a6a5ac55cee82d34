/*
 * Saves a file by writing a random hidden temporary beside the target and renaming it over the
 * target once it is flushed. Open creates the temporary exclusively and copies an existing regular
 * target's mode, Write sends whole buffers, and Commit flushes, closes, renames and then flushes
 * the folder. Discard, also run by the destructor, closes and unlinks any temporary still held.
 */
#include "file/AtomicFileWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <string>
#include <system_error>

namespace zel {
namespace {

// Only a clash with an existing name (EEXIST) leads to another try; any other open error ends Open
// at once.
constexpr int kNameAttempts = 100;
// With the leading dot, the separating dot and the 8-character suffix, the temporary name is at
// most 210 bytes.
constexpr std::size_t kMaxStemBytes = 200;

// Only a symbolic link is resolved; when resolution fails, the link's own path is kept as the
// target.
std::filesystem::path ResolveTarget(const std::filesystem::path& path) {
  std::error_code ec;
  if (std::filesystem::is_symlink(path, ec)) {
    auto resolved = std::filesystem::weakly_canonical(path, ec);
    if (!ec) return resolved;
  }
  return path;
}

std::string RandomSuffix() {
  static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  static std::mt19937 generator{std::random_device{}()};
  std::uniform_int_distribution<int> pick(0, sizeof(kChars) - 2);
  std::string s(8, ' ');
  for (char& c : s) c = kChars[pick(generator)];
  return s;
}

void SyncFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  // The rename is already visible; a failed folder flush only weakens crash safety.
  (void)::fsync(fd);
  ::close(fd);
}

}  // namespace

AtomicFileWriter::AtomicFileWriter(const std::filesystem::path& target)
    : target_(ResolveTarget(target)) {}

AtomicFileWriter::~AtomicFileWriter() {
  Discard();
}

bool AtomicFileWriter::Open() {
  Discard();
  const std::filesystem::path folder = target_.parent_path();
  // Long names are shortened so that the temporary name stays within the name limit.
  const std::string stem = "." + target_.filename().string().substr(0, kMaxStemBytes) + ".";
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::filesystem::path candidate = folder / (stem + RandomSuffix());
    // 0666 lets the process umask decide, as for any newly created file.
    fd_ = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ >= 0) {
      temporary_ = std::move(candidate);
      break;
    }
    if (errno != EEXIST) return false;
  }
  if (fd_ < 0) return false;
  struct stat old {};
  if (::stat(target_.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
    // Only an existing regular target lends its mode, masked to the permission and special bits; a
    // failed fchmod removes the temporary again.
    if (::fchmod(fd_, old.st_mode & 07777) != 0) {
      Discard();
      return false;
    }
  }
  return true;
}

bool AtomicFileWriter::Write(const void* data, std::size_t size) {
  if (fd_ < 0) return false;
  const auto* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd_, p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // A zero-byte write counts as a failure, so the loop cannot spin forever.
    if (n == 0) return false;
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool AtomicFileWriter::Commit() {
  if (fd_ < 0) return false;
  const bool written = ::fsync(fd_) == 0;
  const bool closed = ::close(fd_) == 0;
  // Reset before any Discard below, so the descriptor is never closed twice.
  fd_ = -1;
  if (!written || !closed || ::rename(temporary_.c_str(), target_.c_str()) != 0) {
    Discard();
    return false;
  }
  // Cleared so that the destructor's Discard cannot unlink what is now the target.
  temporary_.clear();
  SyncFolder(target_.parent_path());
  return true;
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
