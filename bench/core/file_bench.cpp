// Saving and opening a full waveform file against plain file system baselines of the same
// byte count: a plain write + fsync + rename, and a plain read.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchFolder.h"
#include "file/WaveformFile.h"

namespace zel {
namespace {

constexpr uint32_t kCount = 262144;
// Equals 5120 + 262144 * 8 = 2102272 bytes, the size every benchmark here reports as processed;
// the plain read passes only when one read() returns all of them.
constexpr std::size_t kFileBytes = 5120 + std::size_t{kCount} * 8;

// A full-length sine waveform with a header that describes it, built fresh by each benchmark that
// needs one.
struct FullWaveform {
  DocumentFileData data;
  std::vector<double> samples = std::vector<double>(kCount);
  FullWaveform() {
    data.header.samplingTime100 = 10;
    data.header.sampleCount = kCount;
    data.header.totalTime = int64_t{1000} * kCount;
    for (uint32_t i = 0; i < kCount; ++i) samples[i] = std::sin(i * 0.01);
  }
};

// Saves over the same path on each iteration; a failed save skips the benchmark rather than timing
// a broken run.
void BM_SaveWaveformFile(benchmark::State& state) {
  const FullWaveform wave;
  const auto path = BenchFolder() / "save.zel";
  for (auto _ : state) {
    const FileResult r =
        WriteWaveformFile(path, wave.data, wave.samples, ViewState{}, EditingFlags{}, "", 0);
    if (!r.ok) state.SkipWithError("save failed");
  }
  state.SetBytesProcessed(state.iterations() * kFileBytes);
}

// Baseline for the save: the same byte count written to a temporary file, flushed with fsync,
// closed, then renamed over the target.
void BM_PlainWriteFsyncRename(benchmark::State& state) {
  const std::vector<char> bytes(kFileBytes, 1);
  const auto temporary = BenchFolder() / "plain.tmp";
  const auto path = BenchFolder() / "plain.zel";
  for (auto _ : state) {
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The chain stops at the first failing step, so a failed open never reaches write.
    const bool ok =
        fd >= 0 && ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) &&
        ::fsync(fd) == 0 && ::close(fd) == 0 && ::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) state.SkipWithError("plain write failed");
  }
  state.SetBytesProcessed(state.iterations() * kFileBytes);
}

// The file is written once before the loop, so only reading it back into the reused buffer and
// contents is timed.
void BM_ReadWaveformFile(benchmark::State& state) {
  const FullWaveform wave;
  const auto path = BenchFolder() / "read.zel";
  WriteWaveformFile(path, wave.data, wave.samples, ViewState{}, EditingFlags{}, "", 0);
  std::vector<double> buffer(kCount);
  WaveformFileContents contents;
  for (auto _ : state) {
    if (!ReadWaveformFile(path, buffer, 0, contents).ok) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetBytesProcessed(state.iterations() * kFileBytes);
}

void BM_PlainRead(benchmark::State& state) {
  const FullWaveform wave;
  const auto path = BenchFolder() / "plainread.zel";
  WriteWaveformFile(path, wave.data, wave.samples, ViewState{}, EditingFlags{}, "", 0);
  std::vector<char> buffer(kFileBytes);
  for (auto _ : state) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    const bool ok =
        fd >= 0 && ::read(fd, buffer.data(), buffer.size()) == static_cast<ssize_t>(kFileBytes);
    // Closed whatever the read returned, so a short read does not leak a descriptor per iteration.
    if (fd >= 0) ::close(fd);
    if (!ok) state.SkipWithError("plain read failed");
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetBytesProcessed(state.iterations() * kFileBytes);
}

// Wall-clock time, because fsync and disk waits do not show up as process CPU time.
BENCHMARK(BM_SaveWaveformFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainWriteFsyncRename)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadWaveformFile)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
}  // namespace zel
