#pragma once

#include <cstddef>

namespace zel {

// A work buffer of doubles, sized when a dialog opens, that reads as zeros and costs nothing
// until it is written: its pages come from the kernel zero-filled on first touch. A dialog
// that makes a short segment, or is only looked at, therefore touches only the pages it
// writes instead of clearing its whole capacity. Empty until Reset.
class ZeroedSamples {
 public:
  ZeroedSamples() = default;
  ~ZeroedSamples();
  ZeroedSamples(const ZeroedSamples&) = delete;
  ZeroedSamples& operator=(const ZeroedSamples&) = delete;

  // count zeros; throws std::bad_alloc when the memory cannot be had.
  void Reset(std::size_t count);

  double* data() { return data_; }
  const double* data() const { return data_; }
  double* begin() { return data_; }
  const double* begin() const { return data_; }
  double* end() { return data_ + size_; }
  const double* end() const { return data_ + size_; }
  double& operator[](std::size_t i) { return data_[i]; }
  double operator[](std::size_t i) const { return data_[i]; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

 private:
  double* data_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace zel
