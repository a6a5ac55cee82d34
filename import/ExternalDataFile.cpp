/*
 * Loads an external data file into the caller's value buffer, choosing by the path's last three
 * letters between the waveform file reader and a text reader. The text path opens without blocking
 * and refuses anything but a regular file. It then takes an exclusive non-blocking lock and
 * streams the file through one buffer into ExternalTextParser in small pieces, reporting each
 * changed percentage. It stops at the first invalid token or when the value buffer fills. It then
 * checks for further bytes so that leftover data is reported as too many values while the loaded
 * values are kept.
 */
#include "import/ExternalDataFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "file/WaveformFile.h"
#include "import/ExternalTextParser.h"
#include "model/CTAMDoc.h"

namespace zel {
namespace {

// One read fills at most this much; the parser is fed it in the smaller progress pieces.
constexpr std::size_t kReadBufferBytes = 1 << 20;
// Progress is looked at between pieces of this size, so the percentage moves smoothly.
constexpr std::size_t kProgressPieceBytes = 64 * 1024;

// A result with loaded false and only the message set.
ExternalReadResult Failure(std::string_view message) {
  ExternalReadResult result;
  result.message = std::string(message);
  return result;
}

// Owns the descriptor so that every early return of the reader closes it; copying is deleted so it
// is closed once.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

// One read into the buffer: the number of bytes, 0 at the end, -1 on an error.
ssize_t ReadSome(int fd, char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t n = ::read(fd, buffer, size);
    // A read interrupted by a signal is retried; a byte count, 0 at the end or any other failure
    // is passed back.
    if (n >= 0 || errno != EINTR) return n;
  }
}

}  // namespace

bool IsWaveformFileName(const std::string& path) {
  // The length check keeps substr in range; a path that is only "zel" does not count.
  if (path.size() <= 3) return false;
  std::string tail = path.substr(path.size() - 3);
  for (char& c : tail) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return tail == "zel";
}

ExternalReadResult ReadExternalTextFile(const std::filesystem::path& path, std::span<double> values,
                                        const ReadProgress& progress) {
  // O_NONBLOCK keeps a FIFO from hanging the open; anything but a plain file is refused.
  Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (file.fd() < 0) return Failure(kFileMessageOpenError);
  struct stat info {};
  if (::fstat(file.fd(), &info) != 0 || !S_ISREG(info.st_mode)) {
    return Failure(kFileMessageOpenError);
  }
  // The file is not shared while it is read.
  if (::flock(file.fd(), LOCK_EX | LOCK_NB) != 0) return Failure(kFileMessageOpenError);
  // The byte count the percentage is measured against; an empty file reports 100.
  const auto length = static_cast<uint64_t>(info.st_size);

  const auto buffer = std::make_unique_for_overwrite<char[]>(kReadBufferBytes);
  ExternalTextParser parser(values);
  uint64_t consumed = 0;
  // Starts at -1 so that the first piece always reports a percentage.
  int percent = -1;
  // Set when bytes remain after the value buffer filled; the values are still returned, with the
  // too-many-values message.
  bool unreadLeft = false;
  for (;;) {
    const ssize_t got = ReadSome(file.fd(), buffer.get(), kReadBufferBytes);
    if (got < 0) return Failure(kFileMessageReadError);
    if (got == 0) break;
    const auto size = static_cast<std::size_t>(got);
    // Feeding stops as soon as the parser leaves Reading, so bytes after the last stored value are
    // not looked at.
    for (std::size_t at = 0; at < size && parser.state() == ExternalTextParser::State::Reading;) {
      const std::size_t piece = std::min(kProgressPieceBytes, size - at);
      const std::size_t used = parser.Feed(std::span<const char>(buffer.get() + at, piece));
      at += used;
      consumed += used;
      // Once Full, Feed consumes fewer bytes than it was given; any bytes left in this read mean
      // more data than fits.
      if (parser.state() == ExternalTextParser::State::Full && at < size) unreadLeft = true;
      const int now =
          length == 0 ? 100 : static_cast<int>(std::min<uint64_t>(consumed * 100 / length, 100));
      if (now != percent && progress) progress(now);
      percent = now;
    }
    if (parser.state() == ExternalTextParser::State::Invalid) {
      return Failure(kExternalMessageInvalidData);
    }
    if (parser.state() == ExternalTextParser::State::Full) {
      if (!unreadLeft) {
        // The buffer filled exactly at the end of a read, so one more byte is read to tell whether
        // the file goes on.
        const ssize_t more = ReadSome(file.fd(), buffer.get(), 1);
        if (more < 0) return Failure(kFileMessageReadError);
        unreadLeft = more > 0;
      }
      break;
    }
  }
  // A token still pending at the end of the file is converted here, and it may still turn out
  // invalid.
  if (parser.Finish() == ExternalTextParser::State::Invalid) {
    return Failure(kExternalMessageInvalidData);
  }
  ExternalReadResult result;
  result.loaded = true;
  result.count = parser.count();
  if (unreadLeft) result.message = std::string(kExternalMessageTooManyValues);
  return result;
}

ExternalReadResult ReadExternalWaveformFile(const std::filesystem::path& path,
                                            std::span<double> values, int32_t expectedLayoutKind) {
  WaveformFileContents contents;
  const FileResult read = ReadWaveformFile(path, values, expectedLayoutKind, contents);
  if (!read.ok) return Failure(read.message);
  ExternalReadResult result;
  result.loaded = true;
  // The count comes from the file's header, not from a text parse.
  result.count = contents.header.sampleCount;
  // The document counts its sampling time in 100 ns steps whatever step the file names.
  result.samplingTime =
      static_cast<int64_t>(contents.header.samplingTime100) * CTAMDoc::kSamplingStep;
  return result;
}

ExternalReadResult ReadExternalDataFile(const std::string& path, std::span<double> values,
                                        int32_t expectedLayoutKind, const ReadProgress& progress) {
  // A path too short to carry the extension gives an empty result: not loaded and no message.
  if (path.size() <= 3) return {};
  if (IsWaveformFileName(path)) return ReadExternalWaveformFile(path, values, expectedLayoutKind);
  return ReadExternalTextFile(path, values, progress);
}

}  // namespace zel
