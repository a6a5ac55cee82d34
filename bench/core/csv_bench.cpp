// Reading a data file of 1024, 16384 and 262144 values (one value per line, as the export
// writes them) against a plain std::from_chars loop over the same bytes in the same run: by
// the plain-text reader and by the table reader. The table reader also reads an
// oscilloscope's export (metadata, a header, time and value on CR LF lines) against a
// from_chars loop over both fields of the same bytes.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "bench/BenchFolder.h"
#include "import/ExternalDataFile.h"
#include "import/TableReader.h"

namespace zel {
namespace {

// A file of count values with 17 significant digits, as the export writes a waveform.
const std::filesystem::path& DataFile(uint32_t count) {
  static std::map<uint32_t, std::filesystem::path> files;
  auto [at, made] = files.try_emplace(count);
  if (made) {
    at->second = BenchFolder() / ("values" + std::to_string(count) + ".csv");
    std::ofstream out(at->second, std::ios::binary);
    char text[64];
    for (uint32_t i = 0; i < count; ++i) {
      const double v = 5.0 * std::sin(i * 0.001) + 1e-3 * (i % 7);
      out.write(text, std::to_chars(text, text + sizeof text, v).ptr - text);
      out.put('\n');
    }
  }
  return at->second;
}

void BM_ReadDataFile(benchmark::State& state) {
  const auto count = static_cast<uint32_t>(state.range(0));
  const std::filesystem::path& path = DataFile(count);
  std::vector<double> values(262144);
  for (auto _ : state) {
    const ExternalReadResult r = ReadExternalDataFile(path.string(), values, 0, {});
    if (!r.loaded || r.count != count) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(values.data());
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ReadDataFile)->Arg(1024)->Arg(16384)->Arg(262144)->Unit(benchmark::kMicrosecond);

// The yardstick: the same bytes already in memory, each value converted by from_chars.
void BM_PlainFromCharsLoop(benchmark::State& state) {
  const auto count = static_cast<uint32_t>(state.range(0));
  std::ifstream in(DataFile(count), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  std::vector<double> values(262144);
  for (auto _ : state) {
    const char* p = bytes.data();
    const char* end = p + bytes.size();
    uint32_t n = 0;
    while (p < end) {
      const auto r = std::from_chars(p, end, values[n]);
      ++n;
      p = r.ptr + 1;
    }
    if (n != count) state.SkipWithError("count differs");
    benchmark::DoNotOptimize(values.data());
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_PlainFromCharsLoop)->Arg(1024)->Arg(16384)->Arg(262144)->Unit(benchmark::kMicrosecond);

// The one-column file through the table reader.
void BM_ReadTableOneColumn(benchmark::State& state) {
  const auto count = static_cast<uint32_t>(state.range(0));
  const std::filesystem::path& path = DataFile(count);
  std::vector<double> values(262144);
  for (auto _ : state) {
    const TableReadResult r = ReadTableFile(path, TableFormat{}, values);
    if (!r.loaded || r.count != count) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(values.data());
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ReadTableOneColumn)->Arg(262144)->Unit(benchmark::kMicrosecond);

constexpr uint32_t kScopeHeaderLines = 6;

// An oscilloscope's export of count points, 1 us apart: times in seconds as the scope writes
// them (seven significant digits), volts with four decimals.
const std::filesystem::path& ScopeFile(uint32_t count) {
  static std::map<uint32_t, std::filesystem::path> files;
  auto [at, made] = files.try_emplace(count);
  if (made) {
    at->second = BenchFolder() / ("scope" + std::to_string(count) + ".csv");
    std::ofstream out(at->second, std::ios::binary);
    out << "Model,DSO-1\r\nSample Interval,1.0E-06\r\nRecord Length," << count
        << "\r\nVertical Units,V\r\n\r\nTIME,CH1\r\n";
    char text[64];
    for (uint32_t i = 0; i < count; ++i) {
      const double v = 5.0 * std::sin(i * 0.001);
      out.write(text, std::snprintf(text, sizeof text, "%.6E,%.4f\r\n", i * 1e-6, v));
    }
  }
  return at->second;
}

void BM_ReadTableScope(benchmark::State& state) {
  const auto count = static_cast<uint32_t>(state.range(0));
  const std::filesystem::path& path = ScopeFile(count);
  TableFormat format;
  format.skipLines = kScopeHeaderLines;
  format.timeColumn = 1;
  format.column = 2;
  std::vector<double> values(262144);
  for (auto _ : state) {
    const TableReadResult r = ReadTableFile(path, format, values);
    if (!r.loaded || r.count != count || r.samplingTime != 1000) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(values.data());
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ReadTableScope)->Arg(262144)->Unit(benchmark::kMicrosecond);

// The yardstick: the same bytes in memory, the header lines passed over, both fields of
// every line converted by from_chars.
void BM_PlainFromCharsScope(benchmark::State& state) {
  const auto count = static_cast<uint32_t>(state.range(0));
  std::ifstream in(ScopeFile(count), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  std::vector<double> values(262144), times(262144);
  for (auto _ : state) {
    const char* p = bytes.data();
    const char* end = p + bytes.size();
    for (uint32_t line = 0; line < kScopeHeaderLines; ++line)
      p = static_cast<const char*>(std::memchr(p, '\n', end - p)) + 1;
    uint32_t n = 0;
    while (p < end) {
      p = std::from_chars(p, end, times[n]).ptr + 1;
      p = std::from_chars(p, end, values[n]).ptr + 2;
      ++n;
    }
    if (n != count) state.SkipWithError("count differs");
    benchmark::DoNotOptimize(values.data());
    benchmark::DoNotOptimize(times.data());
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_PlainFromCharsScope)->Arg(262144)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zel
