// Recording one edit of a full 262144-sample waveform in the undo and redo history, and
// undoing and redoing it, against the one-step undo's cost as the yardstick: a plain copy
// of every sample into an undo array (what each edit paid before there was a history).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "model/CTAMDoc.h"
#include "model/DocumentEdit.h"

namespace zel {
namespace {

constexpr uint32_t kCount = 262144;

std::unique_ptr<CTAMDoc> FullDocument() {
  auto doc = std::make_unique<CTAMDoc>();
  doc->NewWaveform(100, kCount);
  return doc;
}

void BM_OneStepUndoCopy(benchmark::State& state) {
  std::vector<double> samples(kCount, 1.0), undo(kCount);
  for (auto _ : state) {
    std::copy_n(samples.begin(), kCount, undo.begin());
    benchmark::DoNotOptimize(undo.data());
  }
}
BENCHMARK(BM_OneStepUndoCopy);

// An edit of `range` samples in the middle of the waveform, recorded (backup and step).
void BM_RecordEdit(benchmark::State& state) {
  auto doc = FullDocument();
  const auto range = static_cast<uint32_t>(state.range(0));
  double value = 0;
  for (auto _ : state) {
    DocumentEdit edit(*doc);
    value += 1;
    std::fill_n(edit.Samples() + (kCount - range) / 2, range, value);
    edit.Commit();
  }
}
BENCHMARK(BM_RecordEdit)->Arg(1000)->Arg(kCount);

void BM_UndoRedo(benchmark::State& state) {
  auto doc = FullDocument();
  const auto range = static_cast<uint32_t>(state.range(0));
  {
    DocumentEdit edit(*doc);
    std::fill_n(edit.Samples(), range, 2.0);
    edit.Commit();
  }
  for (auto _ : state) {
    doc->Undo();
    doc->Redo();
  }
}
BENCHMARK(BM_UndoRedo)->Arg(1000)->Arg(kCount);

}  // namespace
}  // namespace zel
