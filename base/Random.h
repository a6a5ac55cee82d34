#pragma once

#include <array>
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
    state_ = state_ * kMultiplier + kIncrement;
    return Output(state_);
  }

  // The next four numbers at once. Each comes from the present state by a leap of one to
  // four steps (the steps composed modulo 2^32), so none waits for the one before.
  std::array<int, 4> NextFour() {
    const uint32_t s = state_;
    state_ = s * kLeaps[3].multiplier + kLeaps[3].increment;
    return {Output(s * kLeaps[0].multiplier + kLeaps[0].increment),
            Output(s * kLeaps[1].multiplier + kLeaps[1].increment),
            Output(s * kLeaps[2].multiplier + kLeaps[2].increment), Output(state_)};
  }

 private:
  static constexpr uint32_t kMultiplier = 214013u;
  static constexpr uint32_t kIncrement = 2531011u;
  struct Leap {
    uint32_t multiplier;
    uint32_t increment;
  };
  // Leap k + 1 is leap k followed by one step.
  static constexpr std::array<Leap, 4> kLeaps = [] {
    std::array<Leap, 4> leaps{};
    leaps[0] = {kMultiplier, kIncrement};
    for (int k = 1; k < 4; ++k) {
      leaps[k] = {leaps[k - 1].multiplier * kMultiplier,
                  leaps[k - 1].increment * kMultiplier + kIncrement};
    }
    return leaps;
  }();

  static int Output(uint32_t state) { return static_cast<int>((state >> 16) & 0x7FFF); }

  uint32_t state_;
};

}  // namespace zel
