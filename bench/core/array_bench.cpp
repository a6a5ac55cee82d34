// Reading a .npy file of 262144 little-endian doubles as the import does (the whole file,
// its header, the column decoded into the values) against a plain read() of the same file
// into memory in the same run; and a big-endian float32 file, decoded element by element.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/BenchFolder.h"
#include "import/ArrayFile.h"

namespace zel {
namespace {

constexpr uint32_t kCount = 262144;

// A version 1 .npy file of kCount elements of descr ("<f8" or ">f4").
std::filesystem::path NpyFile(const std::string& descr) {
  const std::filesystem::path path =
      BenchFolder() / (descr.substr(1) + descr.substr(0, 1) + ".npy");
  if (std::filesystem::exists(path)) return path;
  std::string dict = "{'descr': '" + descr + "', 'fortran_order': False, 'shape': (" +
                     std::to_string(kCount) + ",), }";
  while ((10 + dict.size() + 1) % 64 != 0) dict += ' ';
  dict += '\n';
  std::string bytes("\x93NUMPY\x01\x00", 8);
  bytes += static_cast<char>(dict.size() & 0xff);
  bytes += static_cast<char>(dict.size() >> 8);
  bytes += dict;
  for (uint32_t i = 0; i < kCount; ++i) {
    const double v = 5.0 * std::sin(i * 0.001);
    if (descr == "<f8") {
      const uint64_t b = std::bit_cast<uint64_t>(v);
      for (int k = 0; k < 8; ++k) bytes += static_cast<char>(b >> (8 * k));
    } else {
      const uint32_t b = std::bit_cast<uint32_t>(static_cast<float>(v));
      for (int k = 3; k >= 0; --k) bytes += static_cast<char>(b >> (8 * k));
    }
  }
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

void ReadAsImport(benchmark::State& state, const std::string& descr) {
  const std::string path = NpyFile(descr).string();
  std::vector<double> values(kCount);
  for (auto _ : state) {
    std::string bytes, message;
    ArrayFile file;
    if (!ReadWholeFile(path, bytes, message) ||
        !file.Open(ArrayFileKind::Npy, path, std::move(bytes)))
      state.SkipWithError("open failed");
    const ArrayReadResult r = file.Read("", 1, values);
    if (!r.loaded || r.count != kCount) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(values.data());
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}

void BM_NpyDoublesAsImport(benchmark::State& state) {
  ReadAsImport(state, "<f8");
}
BENCHMARK(BM_NpyDoublesAsImport)->Unit(benchmark::kMicrosecond);

void BM_NpyBigEndianFloatsAsImport(benchmark::State& state) {
  ReadAsImport(state, ">f4");
}
BENCHMARK(BM_NpyBigEndianFloatsAsImport)->Unit(benchmark::kMicrosecond);

// The yardstick: open, one read() of the whole file into a buffer of its size, close.
void BM_PlainReadOfNpyDoubles(benchmark::State& state) {
  const std::filesystem::path path = NpyFile("<f8");
  const std::size_t size = std::filesystem::file_size(path);
  for (auto _ : state) {
    std::string buffer(size, '\0');
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    std::size_t got = 0;
    while (got < size) {
      const ssize_t n = ::read(fd, buffer.data() + got, size - got);
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (got != size) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_PlainReadOfNpyDoubles)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zel
