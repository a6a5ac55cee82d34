#pragma once

#include <fftw3.h>

#include <string>

namespace zel {

// FFTW's entry points that the spectrum uses, bound when a spectrum is first computed.
struct FftwLibrary {
  decltype(&::fftw_alloc_real) alloc_real = nullptr;
  decltype(&::fftw_alloc_complex) alloc_complex = nullptr;
  decltype(&::fftw_free) free = nullptr;
  decltype(&::fftw_plan_dft_r2c_1d) plan_dft_r2c_1d = nullptr;
  decltype(&::fftw_execute) execute = nullptr;
  decltype(&::fftw_destroy_plan) destroy_plan = nullptr;
};

// The bound library, or nullptr when it cannot be loaded.
const FftwLibrary* BindFftwLibrary();

}  // namespace zel
