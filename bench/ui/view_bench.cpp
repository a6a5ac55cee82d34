// The waveform view's drawing cost at a 1920 × 1080 client with 262144 noisy samples, against
// honest yardsticks in the same run: a whole redraw against a plain per-column min/max loop
// over the same samples onto the same columns, and a cursor move against a zoom, both seen from
// outside (a double click on the plot or on the time scale, up to the end of the paint).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>
#include <algorithm>
#include <memory>
#include <vector>

#include "gui/view/CTAMView.h"
#include "model/CTAMDoc.h"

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
    QApplication::processEvents();
  }
};

// Made by the first benchmark and dropped before the application ends: a widget must not
// outlive it.
std::unique_ptr<Fixture> shared;

Fixture& Shared() {
  if (!shared) shared = std::make_unique<Fixture>();
  return *shared;
}

// A double click at an image point of the view, then everything it asked to be painted.
void DoubleClickAndPaint(CTAMView& view, const QPoint& at) {
  const QPointF local(at);
  QMouseEvent event(QEvent::MouseButtonDblClick, local, view.viewport()->mapToGlobal(local),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(view.viewport(), &event);
  QApplication::processEvents();
}

// The yardstick: the smallest and largest sample of every column, one pass over each
// column's samples, as anyone would reduce samples onto columns.
void BM_PerColumnMinMaxLoop(benchmark::State& state) {
  Fixture& f = Shared();
  const int columns = f.view->Layout().Columns();
  std::vector<double> low(columns), high(columns);
  const double* s = f.doc->Samples();
  for (auto _ : state) {
    for (int c = 0; c < columns; ++c) {
      const auto begin = static_cast<uint32_t>(uint64_t{kSamples} * c / columns);
      const auto end = static_cast<uint32_t>(uint64_t{kSamples} * (c + 1) / columns);
      double lo = s[begin], hi = s[begin];
      for (uint32_t i = begin + 1; i < end; ++i) {
        lo = s[i] < lo ? s[i] : lo;
        hi = s[i] > hi ? s[i] : hi;
      }
      low[c] = lo;
      high[c] = hi;
    }
    benchmark::DoNotOptimize(low.data());
    benchmark::DoNotOptimize(high.data());
  }
  state.counters["columns"] = columns;
}
BENCHMARK(BM_PerColumnMinMaxLoop)->Unit(benchmark::kMicrosecond);

void BM_FullRedraw(benchmark::State& state) {
  Fixture& f = Shared();
  for (auto _ : state) {
    f.view->Redraw();
    benchmark::DoNotOptimize(f.view->Image().constBits());
  }
}
BENCHMARK(BM_FullRedraw)->Unit(benchmark::kMicrosecond);

// Double clicks on the time scale switch between the standard zoom and the whole waveform.
void BM_ZoomSeenFromOutside(benchmark::State& state) {
  Fixture& f = Shared();
  const QPoint scale(f.view->Layout().Left() + 200, f.view->Layout().timeLabelBand.top + 5);
  for (auto _ : state) DoubleClickAndPaint(*f.view, scale);
}
BENCHMARK(BM_ZoomSeenFromOutside)->Unit(benchmark::kMicrosecond);

// Double clicks on the plot move the cursor back and forth between two columns.
void BM_CursorMoveSeenFromOutside(benchmark::State& state) {
  Fixture& f = Shared();
  f.view->ZoomWhole();
  const zel::ViewLayout& l = f.view->Layout();
  const int y = (l.plotArea.top + l.plotArea.bottom) / 2;
  const QPoint a(l.Left() + l.Columns() / 3, y), b(l.Left() + 2 * l.Columns() / 3, y);
  bool forth = true;
  for (auto _ : state) {
    DoubleClickAndPaint(*f.view, forth ? a : b);
    forth = !forth;
  }
}
BENCHMARK(BM_CursorMoveSeenFromOutside)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  shared.reset();
  return 0;
}
