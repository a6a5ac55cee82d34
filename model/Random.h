#pragma once

#include <cstdint>

namespace zel {

// The calendar time in whole seconds; tests substitute a fixed clock so that stamps and
// noise become reproducible.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual int64_t Seconds() const = 0;
};

// The real calendar time.
const Clock& SystemClock();

// A clock that always shows the same second.
class FixedClock : public Clock {
 public:
  explicit FixedClock(int64_t seconds) : seconds_(seconds) {}
  int64_t Seconds() const override { return seconds_; }

 private:
  int64_t seconds_;
};

// The classic C run-time generator with 15-bit results (0 … 32767). Seeded with the
// calendar time it makes the stamps and the noise of a given second reproducible.
class CrtRandom {
 public:
  explicit CrtRandom(uint32_t seed) : state_(seed) {}
  static CrtRandom FromClock(const Clock& clock) {
    return CrtRandom(static_cast<uint32_t>(clock.Seconds()));
  }
  int Next() {
    state_ = state_ * 214013u + 2531011u;
    return static_cast<int>((state_ >> 16) & 0x7FFF);
  }

 private:
  uint32_t state_;
};

}  // namespace zel
