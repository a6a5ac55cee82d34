#include "model/Prefault.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace zel {

namespace {

// Below this a block spans too few pages to be worth a call.
constexpr std::size_t kWorthIt = std::size_t{1} << 16;

uintptr_t PageStart(const void* data) {
  const auto page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
  return reinterpret_cast<uintptr_t>(data) & ~(page - 1);
}

void Populate(const void* data, std::size_t size, int advice) {
  const uintptr_t start = PageStart(data);
  const uintptr_t end = reinterpret_cast<uintptr_t>(data) + size;
  (void)::madvise(reinterpret_cast<void*>(start), end - start, advice);
}

}  // namespace

void PrefaultForReading(const void* data, std::size_t size) {
  // Before a write to a file, which costs far more than walking pages already mapped.
  if (size >= kWorthIt) Populate(data, size, MADV_POPULATE_READ);
}

void PrefaultForWriting(void* data, std::size_t size) {
  if (size < kWorthIt) return;
  // A buffer whose last page is in memory is one in use, mapped already: walking its pages
  // again would cost more than it saves. (Its first page says less: an allocator writes its
  // own record just before a fresh block.)
  unsigned char resident = 0;
  const void* last = static_cast<const char*>(data) + size - 1;
  if (::mincore(reinterpret_cast<void*>(PageStart(last)), 1, &resident) == 0 && (resident & 1))
    return;
  Populate(data, size, MADV_POPULATE_WRITE);
}

void PrefaultFreshForWriting(void* data, std::size_t size) {
  if (size >= kWorthIt) Populate(data, size, MADV_POPULATE_WRITE);
}

}  // namespace zel
