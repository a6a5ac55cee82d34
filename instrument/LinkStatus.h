#pragma once

#include <cstdint>

#include "instrument/DriverApi.h"

namespace zel {

// The link's own failures, numbered after the driver's statuses so that one number names
// either in a message.
enum class LinkError : uint32_t {
  NothingToDo = 19,    // neither bytes to send nor to receive
  BadUserArea = 20,    // user area not 52 bytes, or record refused
  ShortTransfer = 21,  // short write/read, or a reply without echo
};

// What one link operation came to: success, a driver status passed on unchanged, or one of the
// link's own failures. The two kinds stay apart even where their numbers meet: the driver's
// own status 19 is not the link's NothingToDo.
class LinkStatus {
 public:
  constexpr LinkStatus() = default;
  constexpr LinkStatus(LinkError error)
      : source_(Source::kLink), code_(static_cast<uint32_t>(error)) {}
  // A driver's status; its 0 is success.
  static constexpr LinkStatus Driver(FtStatus status) {
    LinkStatus s;
    if (status != kFtOk) {
      s.source_ = Source::kDriver;
      s.code_ = status;
    }
    return s;
  }

  constexpr bool Ok() const { return source_ == Source::kOk; }
  constexpr bool FromDriver() const { return source_ == Source::kDriver; }
  // The number reported to the user: 0, the driver's status, or the link's own code.
  constexpr uint32_t Code() const { return code_; }

  constexpr bool operator==(const LinkStatus&) const = default;

 private:
  enum class Source : uint8_t { kOk, kDriver, kLink };
  Source source_ = Source::kOk;
  uint32_t code_ = 0;
};

inline constexpr LinkStatus LinkOk{};
inline constexpr LinkStatus LinkNothingToDo{LinkError::NothingToDo};
inline constexpr LinkStatus LinkBadUserArea{LinkError::BadUserArea};
inline constexpr LinkStatus LinkShortTransfer{LinkError::ShortTransfer};

}  // namespace zel
