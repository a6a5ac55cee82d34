// The program zel from its start to its first paint, offscreen, against the least program
// that shows the same window (and a bare QMainWindow program) started and painted the same
// way, each as a whole process; and the peak memory of zel holding the largest waveform with
// every dialog opened once (the output window with the simulated instrument), against that
// least program's with Qt's own file and print dialogs opened once.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "bench/BenchFolder.h"
#include "bench/ChildProcess.h"

namespace {

// The run's scratch folder with the programs' own settings and runtime folders and the
// simulated instrument's configuration, made before the first child starts.
const std::filesystem::path& Folder() {
  static const std::filesystem::path& folder = []() -> const std::filesystem::path& {
    const std::filesystem::path& root = zel::BenchFolder();
    std::ofstream(root / "sim.conf") << "[device]\nserial = QD000001\n";
    for (const char* sub : {"config", "runtime"}) std::filesystem::create_directory(root / sub);
    std::filesystem::permissions(root / "runtime", std::filesystem::perms::owner_all);
    return root;
  }();
  return folder;
}

// Runs a program to its end with its own settings and output discarded, with the simulated
// instrument when asked; the peak resident memory in KiB, or -1 unless it exits with 0.
long Run(const std::vector<std::string>& args, bool instrument = false) {
  const std::filesystem::path& folder = Folder();
  std::vector<std::pair<std::string, std::string>> environment = {
      {"QT_QPA_PLATFORM", "offscreen"},
      {"XDG_CONFIG_HOME", folder / "config"},
      {"XDG_RUNTIME_DIR", folder / "runtime"}};
  if (instrument) {
    environment.push_back({"ZEL_FTD2XX_LIBRARY", QDM359SIM_LIBRARY});
    environment.push_back({"QDM359_SIM_CONFIG", folder / "sim.conf"});
  }
  return zel::RunQuietly(args, environment);
}

// A waveform file of the largest sample count.
std::string LargestWaveform() {
  const std::string path = (Folder() / "largest.zel").string();
  if (!std::filesystem::exists(path))
    Run({ZELTOOL_PROGRAM, "new", path, "--sampling", "100nS", "--count", "262144", "--force"});
  return path;
}

void Measure(benchmark::State& state, const std::vector<std::string>& args,
             bool instrument = false) {
  long peak = 0;
  for (auto _ : state) {
    peak = Run(args, instrument);
    if (peak < 0) state.SkipWithError("the program failed");
  }
  state.counters["peak_KiB"] = static_cast<double>(peak);
}

void BM_ZelStart(benchmark::State& s) {
  Measure(s, {ZEL_START_PROGRAM});
}
void BM_BareStart(benchmark::State& s) {
  Measure(s, {BARE_START_PROGRAM});
}
void BM_BareMaximizedTextStart(benchmark::State& s) {
  Measure(s, {BARE_START_PROGRAM, "--maximized-text"});
}
void BM_DesignedWindowStart(benchmark::State& s) {
  Measure(s, {DESIGNED_START_PROGRAM});
}
void BM_DesignedWindowQtDialogs(benchmark::State& s) {
  Measure(s, {DESIGNED_START_PROGRAM, "--dialogs"});
}
void BM_ZelLargestWaveformEveryDialog(benchmark::State& s) {
  Measure(s, {ZEL_START_PROGRAM, "--open-dialogs", LargestWaveform()}, true);
}

BENCHMARK(BM_ZelStart)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareStart)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareMaximizedTextStart)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DesignedWindowStart)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DesignedWindowQtDialogs)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ZelLargestWaveformEveryDialog)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
