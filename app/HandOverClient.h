#pragma once

#include <cstdint>
#include <string>

#include "app/HandOverMessage.h"

namespace zel {

enum class HandOverResult {
  kHandedOver,   // the running copy took the file and will open it
  kNoAnswer,     // it did not answer in time; the request is withdrawn
  kUnavailable,  // no socket of this user to hand over to
};

// The starting copy's end: hands the file (an absolute path, or empty to only raise the
// window) to the running copy listening at socketPath, and waits at most `timeout`
// nanoseconds from the call for its answer. The socket is used only when it is a socket this
// user owns in a folder nobody else can change, and its listener runs as this user.
HandOverResult HandOverToRunningCopy(const std::string& socketPath, const std::string& path,
                                     int64_t timeout = kHandOverTimeoutNanoseconds);

}  // namespace zel
