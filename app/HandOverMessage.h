#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zel {

// The bytes two copies of the program exchange when a second start hands its file to the
// running copy over the local socket. The starting copy sends
//   "ZEL-HANDOVER 1 <sent> <length>\n" followed by <length> bytes of the file's absolute path
// (none: only raise the window), <sent> being the boot clock in nanoseconds when it began;
// the running copy answers kHandOverAccepted, and the starting copy confirms with
// kHandOverConfirmed only while its own wait has not run out. The running copy acts on a
// confirmed request only, so a starting copy that gave up (and told the user so) is never
// acted on, however late the running copy gets to it.
struct HandOverRequest {
  int64_t sentNanoseconds = 0;
  std::string path;
};

// How long the starting copy waits for an answer, and the oldest request the running copy
// still takes.
inline constexpr int64_t kHandOverTimeoutNanoseconds = 3'000'000'000;
inline constexpr std::string_view kHandOverAccepted = "OK\n";
inline constexpr std::string_view kHandOverConfirmed = "GO\n";
// Longer paths are refused: a path the file system takes is at most PATH_MAX (4096) bytes.
inline constexpr std::size_t kHandOverMaxPath = 65536;

std::string EncodeHandOverRequest(const HandOverRequest& request);

enum class HandOverParse { kIncomplete, kComplete, kInvalid };
// Reads a request from the bytes received so far; on kComplete, `used` is its length.
HandOverParse ParseHandOverRequest(std::string_view bytes, HandOverRequest& request,
                                   std::size_t& used);

// The clock both copies read (CLOCK_BOOTTIME: it also runs while the machine sleeps).
int64_t HandOverClockNow();

}  // namespace zel
