// The total time dialog recomputes its candidates on every keystroke. The wanted total time
// 26214499 ns is the worst case for the step-by-step exact search: it fits 262144 samples of
// 100 ns, is no multiple of 100 ns, so every step up to 419.4304 ms is tried.
#include <benchmark/benchmark.h>

#include "model/TotalTimeCandidates.h"

namespace {

constexpr int64_t kWorstForStepSearch = 26214499;
// 100 ns times two primes near one million: the hardest kind of number for the divisor search.
constexpr int64_t kHardForDivisorSearch = 100LL * 999983 * 1000003;
// 100 ns times a prime: the exact search by steps walks far before giving up.
constexpr int64_t kPrimeSteps = 100LL * 4194301;

void StepSearch(benchmark::State& state) {
  const int64_t wanted = state.range(0);
  for (auto _ : state) benchmark::DoNotOptimize(zel::TimeInputCandidatesBySearch(wanted));
}

void DivisorSearch(benchmark::State& state) {
  const int64_t wanted = state.range(0);
  for (auto _ : state) benchmark::DoNotOptimize(zel::TimeInputCandidates(wanted));
}

}  // namespace

BENCHMARK(StepSearch)->Arg(kWorstForStepSearch)->Arg(kPrimeSteps)->Unit(benchmark::kMicrosecond);
BENCHMARK(DivisorSearch)
    ->Arg(kWorstForStepSearch)
    ->Arg(kPrimeSteps)
    ->Arg(kHardForDivisorSearch)
    ->Unit(benchmark::kMicrosecond);
