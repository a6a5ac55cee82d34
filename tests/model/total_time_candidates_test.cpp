/*
 * Tests the tables offered for choosing a total time as a sampling time multiplied by a sample
 * count. Each table has up to three rows: an exact setting and the nearest settings below and
 * above, each shown as total time, sampling time, count and percent error, plus a default row. The
 * tables built from a wanted total time are compared with a step-by-step search. The tables built
 * from a typed sampling time and count, and the parsing of both kinds of input, are checked as
 * well.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <vector>

#include "model/TotalTimeCandidates.h"

namespace zel {

// Readable failure output for row texts.
void PrintTo(const TotalTimeRowTexts& t, std::ostream* os) {
  *os << "{" << t.totalTime << ", " << t.samplingTime << ", " << t.sampleCount << ", " << t.error
      << "}";
}

namespace {

// Expected texts of one candidate table: three rows (empty strings for an absent row) and
// the row selected by default.
struct TableCase {
  const char* name;
  int64_t input;
  // Row 0 is the exact setting, row 1 the nearest below and row 2 the nearest above. The error is
  // (candidate − wanted) / wanted, e.g. 2000 ns for 2050 ns gives −50/2050, which is −2.439024390
  // %.
  std::array<TotalTimeRowTexts, 3> rows;
  // This is the index of the row selected by default. It is 0 when an exact row exists and 1
  // otherwise in these cases.
  int selected;
};

// The three rows are turned into texts so that a whole table compares as a single array.
std::array<TotalTimeRowTexts, 3> TextsOf(const TotalTimeCandidates& c) {
  return {RowTexts(c.rows[0]), RowTexts(c.rows[1]), RowTexts(c.rows[2])};
}

// The shortest total is 20 samples of 100 nS, and the longest is 262144 samples of 419.4304 mS. An
// exact setting can come with neighbouring rows, as for 1 S, or without them, as for 25 mS.
TEST(TotalTimeCandidates, TimeInputTables) {
  const TableCase cases[] = {
      {"25 mS", 25000000, {{{"25 mS", "100 nS", "250000", "0.000000000 %"}, {}, {}}}, 0},
      {"1 S",
       1000000000,
       {{{"1 S", "4 uS", "250000", "0.000000000 %"},
         {"999.999 mS", "3.9 uS", "256410", "-0.000100000 %"},
         {"1.0000029 S", "3.9 uS", "256411", "0.000290000 %"}}},
       0},
      {"2050 nS",
       2050,
       {{{},
         {"2 uS", "100 nS", "20", "-2.439024390 %"},
         {"2.1 uS", "100 nS", "21", "2.439024390 %"}}},
       1},
      {"123456789 nS",
       123456789,
       {{{},
         {"123.4565 mS", "500 nS", "246913", "-0.000234090 %"},
         {"123.457 mS", "500 nS", "246914", "0.000170910 %"}}},
       1},
      {"shortest", kShortestTotalTime, {{{"2 uS", "100 nS", "20", "0.000000000 %"}, {}, {}}}, 0},
      {"longest",
       kLongestTotalTime,
       {{{"109951.1627776 S", "419.4304 mS", "262144", "0.000000000 %"},
         {"109950.7695616 S", "419.4289 mS", "262144", "-0.000357628 %"},
         {}}},
       0},
      // 100 ns times a prime above 262144: the only exact setting has 1 sample, which could
      // never be read back, so the two nearest settings are offered instead.
      {"exact below 20 samples",
       26214700,
       {{{},
         {"26.2146 mS", "200 nS", "131073", "-0.000381465 %"},
         {"26.2148 mS", "200 nS", "131074", "0.000381465 %"}}},
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TotalTimeCandidates fast = TimeInputCandidates(c.input);
    EXPECT_EQ(TextsOf(fast), c.rows);
    EXPECT_EQ(fast.selectedRow, c.selected);
    // The two searches must give equal results for the whole candidates object, including the
    // selected row, and not only for the texts.
    EXPECT_EQ(fast, TimeInputCandidatesBySearch(c.input));
  }
}

TEST(TotalTimeCandidates, SamplingInputTables) {
  struct Case {
    const char* name;
    const char* sampling;
    int unit;
    const char* count;
    std::array<TotalTimeRowTexts, 3> rows;
    int selected;
  };
  const Case cases[] = {
      {"150 nS",
       "150",
       0,
       "1000",
       {{{},
         {"100 uS", "100 nS", "1000", "-33.333333333 %"},
         {"200 uS", "200 nS", "1000", "33.333333333 %"}}},
       1},
      {"count clamped", "1", 1, "10", {{{"20 uS", "1 uS", "20", "0.000000000 %"}, {}, {}}}, 0},
      {"both clamped", "50", 0, "5", {{{"2 uS", "100 nS", "20", "0.000000000 %"}, {}, {}}}, 0},
      {"count not a number",
       "100",
       0,
       "abc",
       {{{"2 uS", "100 nS", "20", "0.000000000 %"}, {}, {}}},
       0},
      {"count too large",
       "419.4304",
       2,
       "999999",
       {{{"109951.1627776 S", "419.4304 mS", "262144", "0.000000000 %"}, {}, {}}},
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto input = ParseSamplingInput(c.sampling, c.unit, c.count);
    ASSERT_TRUE(input);
    const TotalTimeCandidates got =
        SamplingInputCandidates(input->samplingTime, input->sampleCount);
    EXPECT_EQ(TextsOf(got), c.rows);
    EXPECT_EQ(got.selectedRow, c.selected);
  }
  // A sampling time finer than one nanosecond, or an empty one, makes parsing fail.
  EXPECT_FALSE(ParseSamplingInput("1.5", 0, "100"));
  EXPECT_FALSE(ParseSamplingInput("", 1, "100"));
}

// Unit places 0 to 3 are the time units, and kMinuteUnit and kHourUnit add minutes and hours, so
// "1.5" hours gives 5400 s in nanoseconds. Results, even from negative or overflowing text, are
// clamped between kShortestTotalTime and kLongestTotalTime. Sub-nanosecond digits and exponents
// are refused.
TEST(TotalTimeCandidates, WantedTotalTimeParsing) {
  struct Case {
    const char* text;
    int unit;
    std::optional<int64_t> expected;
  };
  const Case cases[] = {
      {"25", 2, 25000000},
      {"1", kMinuteUnit, 60000000000},
      {"1.5", kHourUnit, 5400000000000},
      {"0.0000000001", kMinuteUnit, std::nullopt},
      {"1", 0, kShortestTotalTime},
      {"-5", 3, kShortestTotalTime},
      {"99999999", kHourUnit, kLongestTotalTime},
      {"9999999999999999999", kHourUnit, kLongestTotalTime},
      {"-9999999999999999999", kMinuteUnit, kShortestTotalTime},
      {"1e3", 0, std::nullopt},
      {"", 2, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " unit " + std::to_string(c.unit));
    EXPECT_EQ(ParseWantedTotalTime(c.text, c.unit), c.expected);
  }
}

// The divisor-based exact search must give exactly the rows of the step-by-step search.
TEST(TotalTimeCandidates, FastSearchMatchesStepSearch) {
  // These fixed times cover both range ends, values just off 100 ns steps, and step counts that
  // are prime or built from two large primes. Such counts give the divisor-based search the fewest
  // exact splits.
  std::vector<int64_t> times = {2000,
                                2100,
                                26214400,
                                26214500,
                                26214499,
                                26214700,
                                100 * 1000003LL,  // 100 ns times a prime
                                100 * 4194301LL,  // a prime just below the longest step count
                                100LL * 999983 * 1000003,  // a step count made of two large primes
                                kLongestTotalTime,
                                kLongestTotalTime - 100,
                                419430400LL * 20};
  // A fixed seed keeps the random cases the same from run to run.
  std::mt19937_64 random(12345);
  std::uniform_int_distribution<int64_t> anyTime(kShortestTotalTime, 3000000000);
  // Step counts reach forty times the largest sample count, so the totals also go beyond what a
  // single step size can reach.
  std::uniform_int_distribution<int64_t> anySteps(20, 262144 * 40);
  for (int i = 0; i < 100; ++i) times.push_back(anyTime(random));
  for (int i = 0; i < 300; ++i) times.push_back(anySteps(random) * 100);
  for (int64_t t : times) {
    SCOPED_TRACE(t);
    EXPECT_EQ(TimeInputCandidates(t), TimeInputCandidatesBySearch(t));
  }
}

}  // namespace
}  // namespace zel
