// Formula evaluation against the sine generator over a full waveform, and the spectrum of
// a full waveform against a bare FFT of the same length with a plan made beforehand.
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <cmath>
#include <span>
#include <vector>

#include "wave/FormulaExpression.h"
#include "wave/Generators.h"
#include "wave/Spectrum.h"

namespace zel {
namespace {

constexpr uint32_t kCount = 262144;
constexpr uint32_t kS = 100;
constexpr int64_t kLength = int64_t{kCount} * kS;

// The yardstick: the sine dialog's generator, 1000 sine periods over the segment.
void BM_SineGenerator(benchmark::State& state) {
  std::vector<double> buffer(kCount);
  for (auto _ : state) {
    MakeSine(buffer.data(), kLength, kS, kLength, kLength / 1000, 0, 2.5, 0.5, 1000);
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}

void Evaluate(benchmark::State& state, const char* formula) {
  std::vector<double> buffer(kCount);
  std::vector<double> present(kCount, 1.0);
  FormulaExpression expression;
  FormulaError error;
  if (!expression.Parse(formula, error)) state.SkipWithError(error.text.c_str());
  for (auto _ : state) {
    expression.Evaluate(buffer.data(), kCount, kS, kLength, present.data(), kCount);
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}

// The same sine typed as a formula.
void BM_FormulaSine(benchmark::State& state) {
  Evaluate(state, "2.5*sin(2*pi*t*1000/T) + 0.5");
}

// A heavier one: the present value, a comparison and a choice.
void BM_FormulaConditionalOnX(benchmark::State& state) {
  Evaluate(state, "x*(t < T/2 ? exp(-t/(T/8)) : -cos(2*pi*n/1024))");
}

void BM_SpectrumHann(benchmark::State& state) {
  std::vector<double> samples(kCount);
  for (uint32_t i = 0; i < kCount; ++i) samples[i] = std::sin(i * 0.01) + 0.1 * std::sin(i * 0.3);
  for (auto _ : state) {
    const Spectrum spectrum = ComputeSpectrum(samples, kS, SpectrumWindow::kHann);
    benchmark::DoNotOptimize(spectrum.level.data());
  }
}

// Every call a new length: each one pays for making its plan (the window keeps the last).
void BM_SpectrumHannNewLength(benchmark::State& state) {
  std::vector<double> samples(kCount);
  for (uint32_t i = 0; i < kCount; ++i) samples[i] = std::sin(i * 0.01);
  std::size_t length = kCount;
  for (auto _ : state) {
    length = length == kCount ? kCount - 2 : kCount;
    const Spectrum spectrum =
        ComputeSpectrum(std::span<const double>(samples.data(), length), kS, SpectrumWindow::kHann);
    benchmark::DoNotOptimize(spectrum.level.data());
  }
}

// A length with a large prime factor (262139 is prime).
void BM_SpectrumHannPrimeLength(benchmark::State& state) {
  std::vector<double> samples(262139);
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = std::sin(i * 0.01);
  for (auto _ : state) {
    const Spectrum spectrum = ComputeSpectrum(samples, kS, SpectrumWindow::kHann);
    benchmark::DoNotOptimize(spectrum.level.data());
  }
}

// The yardstick: the transform alone, planned once outside the loop.
void BM_BareFft(benchmark::State& state) {
  double* in = fftw_alloc_real(kCount);
  fftw_complex* out = fftw_alloc_complex(kCount / 2 + 1);
  fftw_plan plan = fftw_plan_dft_r2c_1d(kCount, in, out, FFTW_ESTIMATE);
  for (uint32_t i = 0; i < kCount; ++i) in[i] = std::sin(i * 0.01);
  for (auto _ : state) {
    fftw_execute(plan);
    benchmark::DoNotOptimize(out);
  }
  fftw_destroy_plan(plan);
  fftw_free(out);
  fftw_free(in);
}

BENCHMARK(BM_SineGenerator)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormulaSine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormulaConditionalOnX)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpectrumHann)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpectrumHannNewLength)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpectrumHannPrimeLength)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareFft)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zel
