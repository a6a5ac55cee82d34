#pragma once

#include <cmath>
#include <cstddef>

namespace zel {

// A fixed array of Size doubles that reads as zeros from the start and costs nothing until
// it is written: its pages come from the kernel zero-filled on first touch, and fill(0.0)
// hands them back instead of writing every entry. A short waveform therefore touches only
// the pages it uses, whatever the capacity.
template <std::size_t Size>
class SampleBuffer {
 public:
  SampleBuffer();
  ~SampleBuffer();
  SampleBuffer(const SampleBuffer&) = delete;
  SampleBuffer& operator=(const SampleBuffer&) = delete;

  double* data() { return data_; }
  const double* data() const { return data_; }
  double* begin() { return data_; }
  const double* begin() const { return data_; }
  double* end() { return data_ + Size; }
  const double* end() const { return data_ + Size; }
  double& operator[](std::size_t i) { return data_[i]; }
  double operator[](std::size_t i) const { return data_[i]; }
  static constexpr std::size_t size() { return Size; }

  // Sets every entry to value; zero releases the pages.
  void fill(double value);

 private:
  double* data_;
};

// The page-level work, shared by every size.
double* MapZeroedDoubles(std::size_t count);
void UnmapDoubles(double* data, std::size_t count);
void ZeroDoubles(double* data, std::size_t count);

template <std::size_t Size>
SampleBuffer<Size>::SampleBuffer() : data_(MapZeroedDoubles(Size)) {}

template <std::size_t Size>
SampleBuffer<Size>::~SampleBuffer() {
  UnmapDoubles(data_, Size);
}

template <std::size_t Size>
void SampleBuffer<Size>::fill(double value) {
  if (value == 0.0 && !std::signbit(value)) {
    ZeroDoubles(data_, Size);
    return;
  }
  for (std::size_t i = 0; i < Size; ++i) data_[i] = value;
}

}  // namespace zel
