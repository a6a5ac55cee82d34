// The waveform view's drawing cost at a 1920 × 1080 client with 262144 noisy samples:
// a whole redraw (column reduction and painting) and a cursor move, against a bare
// min/max reduction of the same samples onto the same columns.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <algorithm>
#include <memory>
#include <vector>

#include "model/CTAMDoc.h"
#include "ui/CTAMView.h"

namespace {

using zel::CTAMDoc;
using zel::CTAMView;

constexpr uint32_t kSamples = 262144;

// One document and one shown view shared by every benchmark.
struct Fixture {
  zel::FixedClock clock{1700000000};
  std::unique_ptr<CTAMDoc> doc = std::make_unique<CTAMDoc>(clock);
  std::unique_ptr<CTAMView> view;

  Fixture() {
    doc->NewWaveform(100, kSamples);
    uint32_t state = 12345;
    double* s = doc->Samples();
    // Noise over -8 … +13 V: tall columns and clip marks everywhere, the costliest trace.
    for (uint32_t i = 0; i < kSamples; ++i) {
      state = state * 214013u + 2531011u;
      s[i] = -8.0 + 21.0 * ((state >> 16) & 0x7FFF) / 32767.0;
    }
    view = std::make_unique<CTAMView>(*doc);
    view->resize(1920, 1080);
    view->show();
    QApplication::processEvents();
    view->ResetView();
  }
};

Fixture& Shared() {
  static Fixture fixture;
  return fixture;
}

void BM_BareMinMaxReduction(benchmark::State& state) {
  Fixture& f = Shared();
  const int columns = f.view->Layout().Columns();
  std::vector<double> low(columns), high(columns);
  const double* s = f.doc->Samples();
  for (auto _ : state) {
    std::fill(low.begin(), low.end(), 1e300);
    std::fill(high.begin(), high.end(), -1e300);
    const double columnsPerSample = static_cast<double>(columns) / kSamples;
    for (uint32_t i = 0; i < kSamples; ++i) {
      const int c = std::min(static_cast<int>(i * columnsPerSample + 0.5), columns - 1);
      low[c] = std::min(low[c], s[i]);
      high[c] = std::max(high[c], s[i]);
    }
    benchmark::DoNotOptimize(low.data());
    benchmark::DoNotOptimize(high.data());
  }
  state.counters["columns"] = columns;
}
BENCHMARK(BM_BareMinMaxReduction)->Unit(benchmark::kMicrosecond);

void BM_FullRedraw(benchmark::State& state) {
  Fixture& f = Shared();
  for (auto _ : state) {
    f.view->Redraw();
    benchmark::DoNotOptimize(f.view->Image().constBits());
  }
}
BENCHMARK(BM_FullRedraw)->Unit(benchmark::kMicrosecond);

void BM_CursorMove(benchmark::State& state) {
  Fixture& f = Shared();
  f.view->MoveCursor(0);
  bool forth = true;
  for (auto _ : state) {
    f.view->MoveCursor(forth ? kSamples / 2 : kSamples / 3);
    forth = !forth;
    benchmark::DoNotOptimize(f.view->Image().constBits());
  }
}
BENCHMARK(BM_CursorMove)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
