/*
 * Reset to the same size zeros in place; any other size swaps in a fresh mapping.
 */
#include "base/ZeroedSamples.h"

#include "base/SampleBuffer.h"

namespace zel {

ZeroedSamples::~ZeroedSamples() {
  if (data_ != nullptr) UnmapDoubles(data_, size_);
}

void ZeroedSamples::Reset(std::size_t count) {
  if (data_ != nullptr && count == size_) {
    ZeroDoubles(data_, size_);
    return;
  }
  // Mapped first, so bad_alloc leaves the old buffer intact.
  double* fresh = count == 0 ? nullptr : MapZeroedDoubles(count);
  if (data_ != nullptr) UnmapDoubles(data_, size_);
  data_ = fresh;
  size_ = count;
}

}  // namespace zel
