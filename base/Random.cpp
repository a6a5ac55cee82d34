/*
 * Supplies one shared real-time clock whose Seconds reads std::time; the static object is built on
 * the first call.
 */
#include "base/Random.h"

#include <ctime>

namespace zel {

namespace {
class SystemCalendarClock : public Clock {
 public:
  int64_t Seconds() const override { return static_cast<int64_t>(std::time(nullptr)); }
};
}  // namespace

const Clock& SystemClock() {
  static const SystemCalendarClock clock;
  return clock;
}

}  // namespace zel
