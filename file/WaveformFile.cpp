/*
 * Moves whole .zel files between disk and memory. The write encodes header and footer through
 * waveform_layout and streams header, samples and footer through an AtomicFileWriter. The read
 * first recovers an interrupted save, then opens, locks and checks the file before decoding it.
 * Each outcome is a FileResult holding one of the message texts, so callers can show a failure
 * without knowing its cause.
 */
#include "file/WaveformFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>

#include "base/AtomicFileWriter.h"
#include "base/Prefault.h"
#include "file/WaveformLayout.h"

namespace zel {
namespace {

// Samples travel as the in-memory doubles without conversion.
static_assert(std::endian::native == std::endian::little,
              "waveform samples are stored as little-endian doubles");

FileResult Result(bool ok, std::string_view message) {
  return {ok, std::string(message)};
}

// Closes the descriptor, which also releases its lock.
class ReadHandle {
 public:
  explicit ReadHandle(int fd) : fd_(fd) {}
  ~ReadHandle() {
    if (fd_ >= 0) ::close(fd_);
  }
  ReadHandle(const ReadHandle&) = delete;
  ReadHandle& operator=(const ReadHandle&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

// Reads exactly size bytes; false on a short read or an error.
bool ReadAll(int fd, void* data, std::size_t size) {
  auto* p = static_cast<char*>(data);
  PrefaultForWriting(p, size);
  while (size > 0) {
    const ssize_t n = ::read(fd, p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // End of file before size bytes counts as a short read.
    if (n == 0) return false;
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

FileResult ReadChecked(const std::filesystem::path& path, std::span<double> buffer,
                       int32_t expectedLayoutKind, WaveformFileContents& contents) {
  // O_NONBLOCK keeps a FIFO from hanging the open; such files are refused right after.
  ReadHandle file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  // A failed open, a non-regular file and a failed lock all give the open error, before any byte
  // is read.
  if (file.fd() < 0) return Result(false, kFileMessageOpenError);
  struct stat info {};
  if (::fstat(file.fd(), &info) != 0 || !S_ISREG(info.st_mode)) {
    return Result(false, kFileMessageOpenError);
  }
  // A shared lock keeps out writers that lock the file while it is read.
  if (::flock(file.fd(), LOCK_SH | LOCK_NB) != 0) return Result(false, kFileMessageOpenError);
  const auto length = static_cast<uint64_t>(info.st_size);

  // A file too short for a header is a format error rather than a read error, since the size alone
  // shows it.
  if (length < waveform_file::kHeaderBytes) return Result(false, kFileMessageFormatError);
  waveform_layout::HeaderBytes header{};
  if (!ReadAll(file.fd(), header.data(), header.size())) {
    return Result(false, kFileMessageReadError);
  }
  if (!waveform_layout::HeaderIsValid(header)) return Result(false, kFileMessageFormatError);
  // Cleared before decoding, so a failed or skipped footer leaves the flag false.
  contents.creationSettingsRead = false;
  waveform_layout::DecodeHeader(header, contents);

  const uint64_t count = contents.header.sampleCount;
  // The size must match exactly: 262144 samples give 262144 × 8 + 1024 + 4096 = 2102272 bytes, and
  // the footer bytes are required even when they are not read.
  if (length !=
          count * sizeof(double) + waveform_file::kHeaderBytes + waveform_file::kFooterBytes ||
      count > buffer.size()) {
    return Result(false, kFileMessageFormatError);
  }
  if (!ReadAll(file.fd(), buffer.data(), count * sizeof(double))) {
    return Result(false, kFileMessageReadError);
  }

  // Only a file of the expected layout kind has its footer decoded; for any other kind the samples
  // are kept and the creation settings stay unread.
  if (contents.layoutKind == expectedLayoutKind) {
    waveform_layout::FooterBytes footer{};
    if (!ReadAll(file.fd(), footer.data(), footer.size())) {
      return Result(false, kFileMessageReadError);
    }
    if (!waveform_layout::DecodeFooter(footer, contents.creationSettings)) {
      return Result(false, kFileMessageFormatError);
    }
    contents.creationSettingsRead = true;
  }
  return Result(true, kFileMessageSuccess);
}

}  // namespace

FileResult WriteWaveformFile(const std::filesystem::path& path, const DocumentFileData& data,
                             std::span<const double> samples, const ViewState& view,
                             const EditingFlags& flags, std::string_view applicationTag,
                             int32_t layoutKind) {
  const auto header = waveform_layout::EncodeHeader(data.header, data.outputSettings, view, flags,
                                                    applicationTag, layoutKind);
  const auto footer = waveform_layout::EncodeFooter(data.creationSettings);
  const std::size_t count = data.header.sampleCount;
  // Nothing is created on disk before the sample count has been checked against the span.
  if (count > samples.size()) return Result(false, kFileMessageWriteError);

  AtomicFileWriter file(path);
  if (!file.Open()) return Result(false, kFileMessageOpenError);
  // The chain stops at the first failure, so Commit runs only after every write has succeeded; a
  // writer left uncommitted removes its temporary in its destructor, leaving the old file as it
  // was.
  const bool ok = file.Write(header.data(), header.size()) &&
                  file.Write(samples.data(), count * sizeof(double)) &&
                  file.Write(footer.data(), footer.size()) && file.Commit();
  if (!ok) return Result(false, kFileMessageWriteError);
  return Result(true, kFileMessageSuccess);
}

FileResult ReadWaveformFile(const std::filesystem::path& path, std::span<double> buffer,
                            int32_t expectedLayoutKind, WaveformFileContents& contents) {
  const SaveRecovery recovery = AtomicFileWriter::RecoverInterruptedSave(path);
  // A failed recovery ends the call before the file is opened; a rollback is reported only beside
  // a successful read.
  if (recovery == SaveRecovery::kFailed) return Result(false, kFileMessageOpenError);
  FileResult read = ReadChecked(path, buffer, expectedLayoutKind, contents);
  if (read.ok && recovery == SaveRecovery::kRolledBack) read.notice = kFileNoticeRolledBack;
  return read;
}

}  // namespace zel
