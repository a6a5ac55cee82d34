#include "base/Random.h"

#include <gtest/gtest.h>

namespace zel {
namespace {

// The first values of the classic C generator for seed 1 are well known.
TEST(CrtRandom, MatchesTheClassicSequenceForSeedOne) {
  CrtRandom r(1);
  EXPECT_EQ(r.Next(), 41);
  EXPECT_EQ(r.Next(), 18467);
  EXPECT_EQ(r.Next(), 6334);
  EXPECT_EQ(r.Next(), 26500);
}

TEST(CrtRandom, SameSecondGivesSameSequence) {
  FixedClock clock(1765000000);
  CrtRandom a = CrtRandom::FromClock(clock);
  CrtRandom b = CrtRandom::FromClock(clock);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(a.Next(), b.Next());
}

// Four at a time is the same sequence, whatever the seed and however the calls mix.
TEST(CrtRandom, FourAtATimeIsTheSameSequence) {
  for (uint32_t seed : {0u, 1u, 1765000000u, 0xFFFFFFFFu}) {
    CrtRandom one(seed), four(seed);
    for (int round = 0; round < 1000; ++round) {
      const std::array<int, 4> r = four.NextFour();
      for (int value : r) ASSERT_EQ(value, one.Next()) << "seed " << seed;
      ASSERT_EQ(four.Next(), one.Next()) << "seed " << seed;
    }
  }
}

}  // namespace
}  // namespace zel
