#include "model/Random.h"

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

}  // namespace
}  // namespace zel
