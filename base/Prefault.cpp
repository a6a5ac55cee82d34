#include "base/Prefault.h"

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

bool Resident(const void* byte) {
  unsigned char resident = 0;
  return ::mincore(reinterpret_cast<void*>(PageStart(byte)), 1, &resident) == 0 && (resident & 1);
}

}  // namespace

void PrefaultForReading(const void* data, std::size_t size) {
  // Before a write to a file, which costs far more than walking pages already mapped.
  if (size >= kWorthIt) Populate(data, size, MADV_POPULATE_READ);
}

void PrefaultForWriting(void* data, std::size_t size) {
  if (size < kWorthIt) return;
  // A buffer whose middle and last pages are in memory is one in use, mapped already:
  // walking its pages again would cost more than it saves. One page alone says less: an
  // allocator writes its own records just before and just after a block it hands out, and
  // a window buffer's other parts are painted before the view's.
  const auto* bytes = static_cast<const char*>(data);
  if (Resident(bytes + size / 2) && Resident(bytes + size - 1)) return;
  Populate(data, size, MADV_POPULATE_WRITE);
}

}  // namespace zel
