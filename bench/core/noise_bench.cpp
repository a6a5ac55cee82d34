#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "wave/Noise.h"

namespace zel {
namespace {

constexpr uint32_t kCount = 262144;
constexpr uint32_t kS = 100;

// A full waveform of noise at an unchanged sigma: the distribution table is already built.
void BM_MakeNoise(benchmark::State& state) {
  std::vector<double> buffer(kCount);
  const FixedClock clock(1700000000);
  for (auto _ : state) {
    MakeNoise(buffer.data(), int64_t{kCount} * kS, kS, int64_t{kCount} * kS, 0.01, clock);
    benchmark::DoNotOptimize(buffer.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MakeNoise)->Unit(benchmark::kMillisecond);

// The same count from the standard library's Gaussian generator, as the yardstick.
void BM_NormalDistribution(benchmark::State& state) {
  std::vector<double> buffer(kCount);
  std::mt19937 engine(1700000000);
  std::normal_distribution<double> normal(0.0, 0.01);
  for (auto _ : state) {
    for (double& v : buffer) v = normal(engine);
    benchmark::DoNotOptimize(buffer.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_NormalDistribution)->Unit(benchmark::kMillisecond);

// A change of sigma at every call, which rebuilds the table each time.
void BM_MakeNoiseNewSigma(benchmark::State& state) {
  std::vector<double> buffer(kCount);
  const FixedClock clock(1700000000);
  double sigma = 0.01;
  for (auto _ : state) {
    sigma = sigma == 0.01 ? 0.02 : 0.01;
    MakeNoise(buffer.data(), int64_t{kCount} * kS, kS, int64_t{kCount} * kS, sigma, clock);
    benchmark::DoNotOptimize(buffer.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MakeNoiseNewSigma)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zel
