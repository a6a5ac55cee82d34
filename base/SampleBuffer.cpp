#include "base/SampleBuffer.h"

#include <sys/mman.h>

#include <algorithm>
#include <new>

namespace zel {

double* MapZeroedDoubles(std::size_t count) {
  void* p = mmap(nullptr, count * sizeof(double), PROT_READ | PROT_WRITE,
                 MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) throw std::bad_alloc();
  return static_cast<double*>(p);
}

void UnmapDoubles(double* data, std::size_t count) {
  munmap(data, count * sizeof(double));
}

void ZeroDoubles(double* data, std::size_t count) {
  // Private anonymous pages read as zeros again once they are dropped.
  if (madvise(data, count * sizeof(double), MADV_DONTNEED) != 0) std::fill_n(data, count, 0.0);
}

}  // namespace zel
