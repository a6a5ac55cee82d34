#pragma once

#include <ostream>

#include "instrument/LinkStatus.h"

namespace zel {

// Failed expectations name the status: "driver 2", "link 21" or "ok".
inline void PrintTo(const LinkStatus& status, std::ostream* out) {
  if (status.Ok())
    *out << "ok";
  else
    *out << (status.FromDriver() ? "driver " : "link ") << status.Code();
}

}  // namespace zel
