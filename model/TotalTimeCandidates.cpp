/*
 * Builds the candidate rows of the total time dialog. For a wanted total time, it first finds the
 * shortest 100 ns multiple that fits the total into 262144 samples. It then looks for the smallest
 * such multiple at or above it that divides the total exactly. The rows are the exact setting, the
 * count that falls short and the count that overshoots. The exact step comes from the divisors of
 * the count of 100 ns steps, factorised by trial division, Miller-Rabin and Pollard's rho. The
 * BySearch variants reach the same rows by trying every step. Sampling-time input instead brackets
 * the typed step between 100 ns multiples.
 */
#include "model/TotalTimeCandidates.h"

#include <algorithm>
#include <charconv>
#include <numeric>
#include <vector>

#include "model/NumericText.h"
#include "model/TimeQuantity.h"

namespace zel {
namespace {

constexpr int64_t kStep = 100;

// Integer factorisation for the exact search. Total times reach about 1.1e14 ns, so the
// count of 100 ns steps stays below 2^41 and products below 2^82: 128-bit arithmetic is
// enough for the modular steps.
uint64_t MulMod(uint64_t a, uint64_t b, uint64_t m) {
  // Widening to 128 bits before the remainder keeps a product of two residues below 2^64 from
  // wrapping.
  return static_cast<uint64_t>(static_cast<unsigned __int128>(a) * b % m);
}

// Square-and-multiply over the bits of exp. Every intermediate is reduced mod m.
uint64_t PowMod(uint64_t base, uint64_t exp, uint64_t m) {
  uint64_t result = 1;
  base %= m;
  while (exp > 0) {
    if (exp & 1) result = MulMod(result, base, m);
    base = MulMod(base, base, m);
    exp >>= 1;
  }
  return result;
}

// Miller-Rabin with the first twelve primes as witnesses: exact for every 64-bit value.
bool IsPrime(uint64_t n) {
  constexpr uint64_t kWitnesses[] = {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37};
  if (n < 2) return false;
  // Dividing out the witnesses first means the test below only runs on odd n above 37, where every
  // witness is below n.
  for (uint64_t p : kWitnesses)
    if (n % p == 0) return n == p;
  // Writes n - 1 as d times 2^r with d odd.
  uint64_t d = n - 1;
  int r = 0;
  while ((d & 1) == 0) {
    d >>= 1;
    ++r;
  }
  for (uint64_t a : kWitnesses) {
    uint64_t x = PowMod(a, d, n);
    if (x == 1 || x == n - 1) continue;
    bool composite = true;
    // Squares up to r - 1 more times. Reaching n - 1 clears this witness; never reaching it proves
    // n composite.
    for (int i = 1; i < r && composite; ++i) {
      x = MulMod(x, x, n);
      if (x == n - 1) composite = false;
    }
    if (composite) return false;
  }
  return true;
}

// A proper factor of the odd composite n (Pollard's rho, Brent's variant).
uint64_t FindFactor(uint64_t n) {
  // Each c gives a different map y*y + c. A run that ends with g == n moves on to the next c. Only
  // a g strictly between 1 and n is returned.
  for (uint64_t c = 1;; ++c) {
    uint64_t y = 2, x = 2, g = 1, q = 1, ys = 2;
    const uint64_t batch = 64;
    for (uint64_t r = 1; g == 1; r <<= 1) {
      x = y;
      for (uint64_t i = 0; i < r; ++i) y = (MulMod(y, y, n) + c) % n;
      // Differences are multiplied into q in batches of 64, so one gcd covers many steps.
      for (uint64_t k = 0; k < r && g == 1; k += batch) {
        ys = y;
        for (uint64_t i = 0; i < std::min(batch, r - k); ++i) {
          y = (MulMod(y, y, n) + c) % n;
          q = MulMod(q, x > y ? x - y : y - x, n);
        }
        g = std::gcd(q, n);
      }
    }
    // The batch product hit a multiple of n. The batch is replayed from ys one step at a time to
    // find the first gcd above 1.
    if (g == n) {
      do {
        ys = (MulMod(ys, ys, n) + c) % n;
        g = std::gcd(x > ys ? x - ys : ys - x, n);
      } while (g == 1);
    }
    if (g != n) return g;
  }
}

void CollectPrimeFactors(uint64_t n, std::vector<uint64_t>& primes) {
  if (n == 1) return;
  if (IsPrime(n)) {
    primes.push_back(n);
    return;
  }
  const uint64_t f = FindFactor(n);
  CollectPrimeFactors(f, primes);
  CollectPrimeFactors(n / f, primes);
}

// Every divisor of n, unordered.
std::vector<uint64_t> Divisors(uint64_t n) {
  std::vector<uint64_t> primes;
  // Trial division below 1000. What survives is 1, a prime, or odd with no factor below 1000,
  // which is what FindFactor needs. For 100 ms, the 1000000 steps are 2^6 times 5^6, and all of
  // them are removed here.
  for (uint64_t p = 2; p < 1000 && p * p <= n; ++p)
    while (n % p == 0) {
      primes.push_back(p);
      n /= p;
    }
  CollectPrimeFactors(n, primes);
  std::sort(primes.begin(), primes.end());
  std::vector<uint64_t> divisors{1};
  // Multiplies each divisor known so far by each power of the next prime. For the primes 2, 2, 3
  // the list grows from {1} to {1,2,4} and then to {1,2,4,3,6,12}.
  for (std::size_t i = 0; i < primes.size();) {
    std::size_t j = i;
    while (j < primes.size() && primes[j] == primes[i]) ++j;
    const std::size_t known = divisors.size();
    uint64_t power = 1;
    for (std::size_t e = i; e < j; ++e) {
      power *= primes[i];
      for (std::size_t k = 0; k < known; ++k) divisors.push_back(divisors[k] * power);
    }
    i = j;
  }
  return divisors;
}

double ErrorPercent(int64_t total, int64_t wanted) {
  // The wanted time is positive after clamping, so the division is defined.
  return static_cast<double>(total - wanted) * 100.0 / static_cast<double>(wanted);
}

TotalTimeCandidates BuildTimeInputRows(int64_t wanted, int64_t s1, std::optional<int64_t> s2) {
  TotalTimeCandidates c;
  // For 1000050 ns at 100 ns, count1 is 10000 (1000000 ns, short) and count2 is 10001 (1000100 ns,
  // over).
  const int64_t count1 = wanted / s1;
  const int64_t total1 = count1 * s1;
  const int64_t count2 = count1 + 1;
  const int64_t total2 = count2 * s1;
  // An exact setting below 20 samples would make a file the reader refuses.
  if (s2 && wanted / *s2 >= kFewestSamples) {
    c.rows[0] = {true, wanted, *s2, wanted / *s2, 0.0};
    c.selectedRow = 0;
    // The exact step search starts at s1. When s1 divides the total, s2 equals s1, and row 1 would
    // repeat row 0.
    if (total1 == wanted) return c;
  } else {
    // Without an exact row, the shorter setting is the default.
    c.selectedRow = 1;
  }
  c.rows[1] = {true, total1, s1, count1, ErrorPercent(total1, wanted)};
  // The overshooting count is offered only while it stays within 262144 samples.
  if (count2 <= kMostSamples) c.rows[2] = {true, total2, s1, count2, ErrorPercent(total2, wanted)};
  return c;
}

std::string ErrorText(double percent) {
  char buffer[64];
  // Fixed notation with nine decimals. For example, -20 becomes "-20.000000000 %".
  const auto end =
      std::to_chars(buffer, buffer + sizeof buffer, percent, std::chars_format::fixed, 9);
  return std::string(buffer, end.ptr) + " %";
}

}  // namespace

std::optional<int64_t> ParseWantedTotalTime(const std::string& text, int unit) {
  // Minutes and hours are typed as seconds and scaled afterwards. "1.5" M reads as 1500000000 ns
  // and then becomes 90000000000.
  const bool wholeMinutesOrHours = unit == kMinuteUnit || unit == kHourUnit;
  const std::optional<TimeUnit> typedIn =
      wholeMinutesOrHours ? TimeUnit::kSeconds : TimeUnitAt(unit);
  int64_t value = 0;
  if (!typedIn || !TextToTime(text, *typedIn, value)) return std::nullopt;
  if (wholeMinutesOrHours) {
    const int64_t factor = unit == kMinuteUnit ? 60 : 3600;
    // Saturate instead of overflowing: anything this large is clamped to the longest anyway.
    if (value > kLongestTotalTime)
      value = kLongestTotalTime;
    else if (value < -kLongestTotalTime)
      value = -kLongestTotalTime;
    // Clamping first keeps the product within int64, since the longest time times 3600 is about
    // 4e17.
    value *= factor;
  }
  // Zero and negative times rise to 2000 ns.
  return std::clamp(value, kShortestTotalTime, kLongestTotalTime);
}

std::optional<SamplingInput> ParseSamplingInput(const std::string& samplingText, int unit,
                                                const std::string& countText) {
  const std::optional<TimeUnit> typedIn = TimeUnitAt(unit);
  int64_t sampling = 0;
  if (!typedIn || !TextToTime(samplingText, *typedIn, sampling)) return std::nullopt;
  return SamplingInput{std::clamp(sampling, kShortestSamplingTime, kLongestSamplingTime),
                       std::clamp(TextToInt64(countText), kFewestSamples, kMostSamples)};
}

int64_t ShortestFittingSamplingTime(int64_t totalTime) {
  // A starting step near a millionth of the total, rounded down to 100 ns. For 1e9 ns, that is
  // 1907 / 2 = 953, giving 900.
  const int64_t start = std::max(kStep, kStep * (((totalTime / 524288) / 2) / kStep));
  // T / s <= 262144 holds exactly when s > T / 262145.
  const int64_t least = totalTime / (kMostSamples + 1) + 1;
  // Rounds up to 100 ns. For 1e9 ns, least is 3815 and fitting is 3900, which gives 256410
  // samples. 3800 would give 263157.
  const int64_t fitting = (least + kStep - 1) / kStep * kStep;
  return std::max(start, fitting);
}

std::optional<int64_t> ExactSamplingTime(int64_t totalTime, int64_t from) {
  // Only a multiple of 100 ns can be divided by a multiple of 100 ns.
  if (totalTime <= 0 || totalTime % kStep != 0 || from > kLongestSamplingTime) return std::nullopt;
  const uint64_t steps = static_cast<uint64_t>(totalTime / kStep);
  // Works in 100 ns units: 100·d divides the total exactly when d divides steps.
  const uint64_t lowest = static_cast<uint64_t>(std::max<int64_t>(from, kStep) / kStep);
  const uint64_t highest = static_cast<uint64_t>(kLongestSamplingTime / kStep);
  std::optional<uint64_t> best;
  // Keeps the smallest divisor within the range, because the list is unordered.
  for (uint64_t d : Divisors(steps))
    if (d >= lowest && d <= highest && (!best || d < *best)) best = d;
  if (!best) return std::nullopt;
  return static_cast<int64_t>(*best) * kStep;
}

std::optional<int64_t> ExactSamplingTimeBySearch(int64_t totalTime, int64_t from) {
  for (int64_t s = from; s <= kLongestSamplingTime; s += kStep)
    if (totalTime % s == 0) return s;
  return std::nullopt;
}

TotalTimeCandidates TimeInputCandidates(int64_t wantedTotalTime) {
  const int64_t s1 = ShortestFittingSamplingTime(wantedTotalTime);
  return BuildTimeInputRows(wantedTotalTime, s1, ExactSamplingTime(wantedTotalTime, s1));
}

TotalTimeCandidates TimeInputCandidatesBySearch(int64_t wantedTotalTime) {
  int64_t s1 = std::max(kStep, kStep * (((wantedTotalTime / 524288) / 2) / kStep));
  while (wantedTotalTime / s1 > kMostSamples) s1 += kStep;
  return BuildTimeInputRows(wantedTotalTime, s1, ExactSamplingTimeBySearch(wantedTotalTime, s1));
}

TotalTimeCandidates SamplingInputCandidates(int64_t samplingTime, int64_t sampleCount) {
  TotalTimeCandidates c;
  // f is the typed step rounded down to 100 ns. When nothing is lost, the single exact row is
  // offered.
  const int64_t f = samplingTime / kStep * kStep;
  const int64_t n = sampleCount;
  if (f == samplingTime) {
    c.rows[0] = {true, n * f, f, n, 0.0};
    c.selectedRow = 0;
    return c;
  }
  // The rows are measured against the total at the typed step. With 250 ns and 1000 samples,
  // 200000 is -20 % and 300000 is +20 %.
  const int64_t z = n * samplingTime;
  c.rows[1] = {true, n * f, f, n, ErrorPercent(n * f, z)};
  c.rows[2] = {true, n * (f + kStep), f + kStep, n, ErrorPercent(n * (f + kStep), z)};
  c.selectedRow = 1;
  return c;
}

std::string TimeWithUnitText(int64_t time) {
  const TimeText t = TimeToText(time);
  std::string unitName;
  // TimeToText only picks units from the table, so this lookup succeeds.
  TimeUnitText(t.unit, unitName);
  return t.text + " " + unitName;
}

TotalTimeRowTexts RowTexts(const TotalTimeRow& row) {
  if (!row.present) return {};
  return {TimeWithUnitText(row.totalTime), TimeWithUnitText(row.samplingTime),
          Int64ToText(row.sampleCount), ErrorText(row.errorPercent)};
}

}  // namespace zel
