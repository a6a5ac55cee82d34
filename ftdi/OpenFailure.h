#pragma once

#include <cstdint>

namespace zel {

// Why the last FT_OpenEx of this library failed, for a message that helps: the reason and the
// device node it concerns (empty when no device was found). Exported as FT_GetOpenFailure.
enum class OpenFailure : uint32_t {
  kNone = 0,
  kNotFound = 1,      // no attached bridge with that serial number or description
  kNoPermission = 2,  // the device node may not be opened by this user
  kBusy = 3,          // another program (or a kernel driver that would not let go) holds it
  kOther = 4,
};

}  // namespace zel
