// zeltool as a whole process (start, file work, exit) for 1024, 16384 and 262144 samples,
// against a minimal program doing the same file work in the same run: new (save), info
// (open), import and export; render and upload to the simulated instrument for the figures.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/BenchFolder.h"
#include "bench/ChildProcess.h"

namespace {

std::string In(const std::string& name) {
  return (zel::BenchFolder() / name).string();
}

// The simulated instrument's configuration.
const std::string& SimulatorConfig() {
  static const std::string path = [] {
    std::ofstream(In("sim.conf")) << "[device]\nserial = QD000001\n";
    return In("sim.conf");
  }();
  return path;
}

// Runs a program to its end with output discarded; false unless it exits with 0.
bool Run(const std::vector<std::string>& args) {
  return zel::RunQuietly(args, {{"QT_QPA_PLATFORM", "offscreen"},
                                {"ZEL_FTD2XX_LIBRARY", QDM359SIM_LIBRARY},
                                {"QDM359_SIM_CONFIG", SimulatorConfig()}}) >= 0;
}

// A file of n samples of a sine and the same values as text.
std::string Prepared(int64_t n) {
  const std::string stem = "w" + std::to_string(n);
  if (!std::filesystem::exists(In(stem + ".csv"))) {
    Run({ZELTOOL_PROGRAM, "new", In(stem + ".zel"), "--sampling", "100nS", "--count",
         std::to_string(n), "--force"});
    std::ofstream csv(In(stem + ".csv"));
    for (int64_t i = 0; i < n; ++i) csv << 5.0 * std::sin(i * 0.001) << "\n";
    Run({ZELTOOL_PROGRAM, "import", In(stem + ".zel"), In(stem + ".csv"), "--data-sampling",
         "100nS", "--interpolation", "none", "--factor", "1", "--offset", "0"});
  }
  return stem;
}

void Measure(benchmark::State& state, const std::vector<std::string>& args) {
  for (auto _ : state)
    if (!Run(args)) state.SkipWithError("the program failed");
}

void BM_ZeltoolNew(benchmark::State& s) {
  Measure(s, {ZELTOOL_PROGRAM, "new", In("n.zel"), "--sampling", "100nS", "--count",
              std::to_string(s.range(0)), "--force"});
}
void BM_MinimalNew(benchmark::State& s) {
  Measure(s, {MINIMAL_PROGRAM, "new", In("m.zel"), std::to_string(s.range(0))});
}
void BM_ZeltoolInfo(benchmark::State& s) {
  Measure(s, {ZELTOOL_PROGRAM, "info", In(Prepared(s.range(0)) + ".zel")});
}
void BM_MinimalInfo(benchmark::State& s) {
  Measure(s, {MINIMAL_PROGRAM, "info", In(Prepared(s.range(0)) + ".zel")});
}
void BM_ZeltoolImport(benchmark::State& s) {
  const std::string stem = Prepared(s.range(0));
  Measure(s, {ZELTOOL_PROGRAM, "import", In(stem + ".zel"), In(stem + ".csv"), "--data-sampling",
              "100nS", "--interpolation", "none", "--factor", "1", "--offset", "0"});
}
void BM_MinimalImport(benchmark::State& s) {
  const std::string stem = Prepared(s.range(0));
  Measure(s, {MINIMAL_PROGRAM, "import", In(stem + ".zel"), In(stem + ".csv")});
}
void BM_ZeltoolExport(benchmark::State& s) {
  Measure(s, {ZELTOOL_PROGRAM, "export", In(Prepared(s.range(0)) + ".zel"), In("e.csv")});
}
void BM_MinimalExport(benchmark::State& s) {
  Measure(s, {MINIMAL_PROGRAM, "export", In(Prepared(s.range(0)) + ".zel"), In("m.csv")});
}
void BM_ZeltoolRender(benchmark::State& s) {
  Measure(s, {ZELTOOL_PROGRAM, "render", In(Prepared(s.range(0)) + ".zel"), In("r.png")});
}
void BM_ZeltoolUpload(benchmark::State& s) {
  Measure(s,
          {ZELTOOL_PROGRAM, "upload", In(Prepared(s.range(0)) + ".zel"), "--serial", "QD000001"});
}

#define ZEL_SIZES ->Arg(1024)->Arg(16384)->Arg(262144)->Unit(benchmark::kMillisecond)->UseRealTime()
BENCHMARK(BM_ZeltoolNew) ZEL_SIZES;
BENCHMARK(BM_MinimalNew) ZEL_SIZES;
BENCHMARK(BM_ZeltoolInfo) ZEL_SIZES;
BENCHMARK(BM_MinimalInfo) ZEL_SIZES;
BENCHMARK(BM_ZeltoolImport) ZEL_SIZES;
BENCHMARK(BM_MinimalImport) ZEL_SIZES;
BENCHMARK(BM_ZeltoolExport) ZEL_SIZES;
BENCHMARK(BM_MinimalExport) ZEL_SIZES;
BENCHMARK(BM_ZeltoolRender) ZEL_SIZES;
BENCHMARK(BM_ZeltoolUpload) ZEL_SIZES;

}  // namespace

BENCHMARK_MAIN();
