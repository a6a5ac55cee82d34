#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace zel {

// Limits of a new waveform's timing as the total time dialog offers it.
inline constexpr int64_t kShortestTotalTime = 2000;            // 20 samples of 100 ns
inline constexpr int64_t kLongestTotalTime = 109951162777600;  // 262144 samples of 419.4304 ms
inline constexpr int64_t kShortestSamplingTime = 100;
inline constexpr int64_t kLongestSamplingTime = 419430400;
inline constexpr int64_t kFewestSamples = 20;
inline constexpr int64_t kMostSamples = 262144;

// One candidate setting: a total time met by a sampling time and a sample count, with its
// error against the wanted total time in percent.
struct TotalTimeRow {
  bool present = false;
  int64_t totalTime = 0;
  int64_t samplingTime = 0;
  int64_t sampleCount = 0;
  double errorPercent = 0.0;

  bool operator==(const TotalTimeRow&) const = default;
};

// The three rows "設定 1" … "設定 3" and the row chosen by default (-1 when none).
struct TotalTimeCandidates {
  std::array<TotalTimeRow, 3> rows{};
  int selectedRow = -1;

  bool operator==(const TotalTimeCandidates&) const = default;
};

// The four texts a row shows: total time, sampling time, count and time error.
struct TotalTimeRowTexts {
  std::string totalTime;
  std::string samplingTime;
  std::string sampleCount;
  std::string error;

  bool operator==(const TotalTimeRowTexts&) const = default;
};

// Unit list of the wanted total time: 0 "nS" … 3 "S", then 4 "M" (minutes), 5 "H" (hours).
inline constexpr int kMinuteUnit = 4;
inline constexpr int kHourUnit = 5;

// The wanted total time typed in `unit`, clamped into the limits; nothing for a refused text.
std::optional<int64_t> ParseWantedTotalTime(const std::string& text, int unit);

// The sampling time typed in `unit` and the typed count, each clamped into its limits;
// nothing when the sampling time is refused (the count never is: no digits read as 0).
struct SamplingInput {
  int64_t samplingTime = 0;
  int64_t sampleCount = 0;
};
std::optional<SamplingInput> ParseSamplingInput(const std::string& samplingText, int unit,
                                                const std::string& countText);

// The shortest multiple of 100 ns that fits `totalTime` into 262144 samples.
int64_t ShortestFittingSamplingTime(int64_t totalTime);

// The first multiple of 100 ns from `from` up to 419.4304 ms that divides `totalTime`.
// Finds it through the divisors of the total time instead of trying every step.
std::optional<int64_t> ExactSamplingTime(int64_t totalTime, int64_t from);
// The same answer by trying every 100 ns step (up to 4194304 remainders); the reference the
// fast search is checked and measured against.
std::optional<int64_t> ExactSamplingTimeBySearch(int64_t totalTime, int64_t from);

// Candidates for a wanted total time (already clamped). An exact setting with fewer than 20
// samples is not offered: such a waveform could be saved but never read back.
TotalTimeCandidates TimeInputCandidates(int64_t wantedTotalTime);
TotalTimeCandidates TimeInputCandidatesBySearch(int64_t wantedTotalTime);

// Candidates for a wanted sampling time and count (already clamped).
TotalTimeCandidates SamplingInputCandidates(int64_t samplingTime, int64_t sampleCount);

// Display texts of a row; all empty for a row that is not present.
TotalTimeRowTexts RowTexts(const TotalTimeRow& row);

// A time as `TimeToText` writes it, one blank and its unit ("25 mS", "-100 uS").
std::string TimeWithUnitText(int64_t time);

}  // namespace zel
