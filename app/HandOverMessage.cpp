/*
 * Builds and parses the request that a starting copy sends, and reads the boot clock that both
 * sides compare. Parsing works on whatever bytes have arrived so far: it gives kIncomplete while
 * they could still become a request, kInvalid as soon as they cannot, and on kComplete sets `used`
 * so the caller can drop the request and keep what followed.
 */
#include "app/HandOverMessage.h"

#include <time.h>

#include <charconv>

namespace zel {

namespace {

constexpr std::string_view kMagic = "ZEL-HANDOVER 1 ";
// The header's longest form: magic, two 20-digit numbers, a blank and the line end.
constexpr std::size_t kMaxHeader = kMagic.size() + 20 + 1 + 20 + 1;

// Reads a decimal number up to the delimiter; false unless it is all digits and fits.
template <typename T>
bool ReadNumber(std::string_view text, T& value) {
  if (text.empty()) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole field must be consumed, so "12a" fails; a leading minus still parses, which is why
  // sent < 0 is checked separately.
  return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::string EncodeHandOverRequest(const HandOverRequest& request) {
  return std::string(kMagic) + std::to_string(request.sentNanoseconds) + " " +
         std::to_string(request.path.size()) + "\n" + request.path;
}

HandOverParse ParseHandOverRequest(std::string_view bytes, HandOverRequest& request,
                                   std::size_t& used) {
  const std::size_t prefix = std::min(bytes.size(), kMagic.size());
  // Only the part of the magic received so far is compared, so "ZEL-" waits for more bytes while
  // any other start fails at once.
  if (bytes.substr(0, prefix) != kMagic.substr(0, prefix)) return HandOverParse::kInvalid;
  const std::size_t lineEnd = bytes.find('\n');
  if (lineEnd == std::string_view::npos) {
    // With no line end in 57 or more bytes, no valid header can follow.
    return bytes.size() < kMaxHeader ? HandOverParse::kIncomplete : HandOverParse::kInvalid;
  }
  // A line end inside the magic means the header is malformed.
  if (lineEnd < kMagic.size()) return HandOverParse::kInvalid;
  const std::string_view numbers = bytes.substr(kMagic.size(), lineEnd - kMagic.size());
  const std::size_t blank = numbers.find(' ');
  int64_t sent = 0;
  std::size_t length = 0;
  if (blank == std::string_view::npos || !ReadNumber(numbers.substr(0, blank), sent) ||
      !ReadNumber(numbers.substr(blank + 1), length) || sent < 0 || length > kHandOverMaxPath) {
    return HandOverParse::kInvalid;
  }
  const std::string_view path = bytes.substr(lineEnd + 1);
  if (path.size() < length) return HandOverParse::kIncomplete;
  // A NUL byte inside the path is refused.
  if (path.substr(0, length).find('\0') != std::string_view::npos) return HandOverParse::kInvalid;
  request.sentNanoseconds = sent;
  request.path = std::string(path.substr(0, length));
  // Counts the header line and the path only, so later bytes such as the confirmation stay with
  // the caller.
  used = lineEnd + 1 + length;
  return HandOverParse::kComplete;
}

int64_t HandOverClockNow() {
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  return int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

}  // namespace zel
