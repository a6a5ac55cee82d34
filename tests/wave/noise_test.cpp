#include "wave/Noise.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <span>
#include <vector>

#include "wave/NoiseTable.h"

namespace zel {
namespace {

constexpr uint32_t kS = 100;

// The plain bisection of the table.
uint32_t Bisect(std::span<const double> F, double a) {
  uint32_t lo = 0, hi = NoiseTable::kSize - 1;
  while (hi - lo >= 2) {
    const uint32_t mid = (lo + hi) / 2;
    if (a <= F[mid]) {
      hi = mid;
    } else {
      lo = mid;
    }
  }
  return lo;
}

// The generator written the plain way: the table rebuilt every time with both exponentials
// of each step, and the full bisection for every sample.
std::vector<double> ReferenceNoise(uint32_t count, double sigma, int64_t seconds) {
  std::vector<double> F(1200000);
  const double d = sigma * 6.0 / 1200000.0;
  const double c = d / (sigma * std::sqrt(6.283185307179586));
  F[0] = 0.0;
  for (int j = 1; j <= 1199999; ++j) {
    const double x0 = (j - 1) * d / sigma;
    const double x1 = j * d / sigma;
    F[j] = F[j - 1] + (std::exp(-x0 * x0 * 0.5) + std::exp(-x1 * x1 * 0.5)) * c * 0.5;
  }
  uint32_t state = static_cast<uint32_t>(seconds);
  auto rand15 = [&state] {
    state = state * 214013u + 2531011u;
    return static_cast<int>((state >> 16) & 0x7FFF);
  };
  std::vector<double> out(count);
  for (uint32_t i = 0; i < count; ++i) {
    const int r1 = rand15();
    const int r2 = rand15();
    const double u = r1 * 32768.0 + r2;
    const double y = (u / 1073741823.0 - 0.5) * 0.99999999;
    const bool negative = y < 0;
    const double a = std::fabs(y);
    const uint32_t lo = Bisect(F, a), hi = lo + 1;
    const double f = (a - F[lo]) / (F[hi] - F[lo]);
    const double magnitude = f < 1 ? lo * d + f * d : lo * d;
    out[i] = negative ? -magnitude : magnitude;
  }
  return out;
}

std::vector<double> Noise(uint32_t count, double sigma, int64_t seconds) {
  std::vector<double> buffer(count);
  EXPECT_TRUE(MakeNoise(buffer.data(), int64_t{count} * kS, kS, int64_t{count} * kS, sigma,
                        FixedClock(seconds)));
  return buffer;
}

bool BitIdentical(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

struct ReferenceCase {
  double sigma;
  uint32_t count;
  int64_t seconds;
};

// The sigma values alternate so that the kept table has to follow each change, and a
// short run before a long one with the same sigma makes the kept table grow.
TEST(NoiseTest, MatchesThePlainAlgorithmBitForBit) {
  const ReferenceCase cases[] = {
      {1.0, 262144, 1700000000}, {0.01, 1, 5}, {0.000001, 7, 0}, {1.0, 3, 42}, {3.7, 2, 77},
      {3.7, 20000, -1234},       {0.0, 5, 9},
  };
  for (const ReferenceCase& c : cases) {
    SCOPED_TRACE(c.sigma);
    EXPECT_TRUE(BitIdentical(Noise(c.count, c.sigma, c.seconds),
                             ReferenceNoise(c.count, c.sigma, c.seconds)));
  }
}

// Probes every table entry and its two neighbouring doubles, every bucket edge and its
// neighbours, and the values that are never drawn. The table is rebuilt in place for each
// sigma, so what one build leaves behind must not leak into the next.
TEST(NoiseTableTest, IndexedSearchLandsOnTheBisectionInterval) {
  NoiseTable table(0.5);
  for (double sigma : {1.0, 0.0, 0.0123}) {
    SCOPED_TRACE(sigma);
    table.Rebuild(sigma);
    table.Cover(std::numeric_limits<double>::infinity());
    ASSERT_EQ(table.Values().size(), NoiseTable::kSize);
    const std::span<const double> F = table.Values();
    std::vector<double> probes = {0.0,
                                  -0.0,
                                  -1e-300,
                                  0.49999999,
                                  0.5,
                                  0.75,
                                  std::numeric_limits<double>::infinity(),
                                  std::numeric_limits<double>::quiet_NaN(),
                                  -std::numeric_limits<double>::infinity()};
    for (double v : F) {
      probes.insert(probes.end(), {v, std::nextafter(v, 0.0), std::nextafter(v, 1.0)});
    }
    // The index's bucket edges: 2^-19 apart up to 3/8, then 2^13 to a binade of 0.5 - a.
    std::vector<double> edges;
    for (int b = 0; b <= 196608; ++b) edges.push_back(b / 524288.0);
    for (uint64_t k = 0; k <= (28 << 13); ++k) {
      edges.push_back(0.5 - std::bit_cast<double>(std::bit_cast<uint64_t>(0.125) - (k << 39)));
    }
    for (double edge : edges) {
      probes.insert(probes.end(), {edge, std::nextafter(edge, 0.0), std::nextafter(edge, 1.0)});
    }
    for (double a : probes) ASSERT_EQ(table.Interval(a), Bisect(F, a)) << "a = " << a;
  }
}

// A table built step by step as far as each lookup needs answers every covered value as
// the whole table does, and stops well short of the end for the values noise draws.
TEST(NoiseTableTest, ATableBuiltAsFarAsNeededAnswersAsTheWholeTable) {
  NoiseTable whole(0.0123);
  whole.Cover(std::numeric_limits<double>::infinity());
  const std::span<const double> F = whole.Values();
  NoiseTable table(0.0123);
  for (double reach : {0.0, 1e-7, 0.1, 0.1000001, 0.3, 0.4999, 0.49999999, 0.5}) {
    SCOPED_TRACE(reach);
    table.Cover(reach);
    EXPECT_TRUE(table.Covers(reach));
    if (reach <= 0.4999) {
      EXPECT_LT(table.Values().size(), NoiseTable::kSize * 7 / 10);
    }
    for (size_t j = 0; j < table.Values().size(); j += 997) ASSERT_EQ(table.Values()[j], F[j]);
    for (double a = 0.0; a <= reach; a += reach / 50000 + 1e-12) {
      for (double probe : {a, std::nextafter(a, 0.0), std::nextafter(a, 1.0)}) {
        if (probe > reach) continue;
        ASSERT_EQ(table.Interval(probe), Bisect(F, probe)) << "a = " << probe;
        ASSERT_EQ(std::bit_cast<uint64_t>(table.Magnitude(probe)),
                  std::bit_cast<uint64_t>(whole.Magnitude(probe)));
      }
    }
  }
}

TEST(NoiseTest, IsGaussianWithSigmaAndCutShortOfSixSigma) {
  constexpr uint32_t n = 200000;
  const double sigma = 0.01;
  const std::vector<double> samples = Noise(n, sigma, 1700000123);
  double sum = 0, squares = 0, largest = 0;
  for (double v : samples) {
    sum += v;
    squares += v * v;
    largest = std::max(largest, std::fabs(v));
  }
  const double mean = sum / n;
  const double deviation = std::sqrt(squares / n - mean * mean);
  EXPECT_NEAR(mean, 0.0, 0.01 * sigma);
  EXPECT_NEAR(deviation, sigma, 0.01 * sigma);
  EXPECT_LT(largest, 6 * sigma);
}

TEST(NoiseTest, TheSameSecondGivesTheSameNoise) {
  EXPECT_TRUE(BitIdentical(Noise(1000, 0.5, 777), Noise(1000, 0.5, 777)));
  EXPECT_FALSE(BitIdentical(Noise(1000, 0.5, 777), Noise(1000, 0.5, 778)));
}

TEST(NoiseTest, RefusesANegativeOrUndefinedSigma) {
  for (double sigma : {-0.000001, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
    std::vector<double> buffer(4, 9.0);
    EXPECT_FALSE(MakeNoise(buffer.data(), 4 * kS, kS, 4 * kS, sigma, FixedClock(1)));
    EXPECT_EQ(buffer, std::vector<double>(4, 9.0));
  }
}

}  // namespace
}  // namespace zel
