// The yardstick of the zeltool benchmark: a minimal program doing the same file work as a
// zeltool command, with no checks beyond what the work needs.
//   new OUT COUNT      write a header's worth of bytes and COUNT zero samples, fsync, rename
//   info FILE          read the file, find the smallest and largest sample, print them
//   import FILE CSV    read the values, read the file, write it with them as FILE.out
//   export FILE CSV    read the file, write every sample as the shortest decimal
#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kHeaderBytes = 5120;

std::string ReadAll(const char* path) {
  std::string bytes;
  const int fd = open(path, O_RDONLY);
  if (fd < 0) std::exit(1);
  char buffer[1 << 16];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) bytes.append(buffer, n);
  close(fd);
  return bytes;
}

void WriteAll(const std::string& path, const char* data, std::size_t size) {
  const std::string temporary = path + ".tmp";
  const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0 || write(fd, data, size) != static_cast<ssize_t>(size) || fsync(fd) != 0 ||
      close(fd) != 0 || rename(temporary.c_str(), path.c_str()) != 0)
    std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const std::string command = argv[1];
  if (command == "new" && argc == 4) {
    const std::size_t count = std::strtoul(argv[3], nullptr, 10);
    const std::vector<char> bytes(kHeaderBytes + 8 * count, 0);
    WriteAll(argv[2], bytes.data(), bytes.size());
  } else if (command == "info") {
    const std::string bytes = ReadAll(argv[2]);
    const std::size_t count = (bytes.size() - kHeaderBytes) / 8;
    std::vector<double> samples(count);
    std::memcpy(samples.data(), bytes.data() + kHeaderBytes, count * 8);
    double low = 0, high = 0;
    for (double v : samples) low = v < low ? v : low, high = v > high ? v : high;
    std::printf("%zu samples, %g ... %g V\n", count, low, high);
  } else if (command == "import" && argc == 4) {
    const std::string text = ReadAll(argv[3]);
    std::vector<double> values;
    for (const char *p = text.data(), *end = p + text.size(); p < end;) {
      double v = 0;
      p = std::from_chars(p, end, v).ptr + 1;
      values.push_back(v);
    }
    std::string bytes = ReadAll(argv[2]);
    std::memcpy(bytes.data() + kHeaderBytes, values.data(),
                std::min(values.size() * 8, bytes.size() - kHeaderBytes));
    WriteAll(std::string(argv[2]) + ".out", bytes.data(), bytes.size());
  } else if (command == "export" && argc == 4) {
    const std::string bytes = ReadAll(argv[2]);
    const std::size_t count = (bytes.size() - kHeaderBytes) / 8;
    std::string text;
    char buffer[32];
    for (std::size_t i = 0; i < count; ++i) {
      double v;
      std::memcpy(&v, bytes.data() + kHeaderBytes + 8 * i, 8);
      text.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, v).ptr - buffer);
      text += '\n';
    }
    WriteAll(argv[3], text.data(), text.size());
  } else {
    return 2;
  }
  return 0;
}
