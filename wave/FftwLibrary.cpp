/*
 * Loads FFTW at run time only once. The library and its bound entry points are function-local
 * statics, set up on the first call and shared by every later call.
 */
#include "wave/FftwLibrary.h"

#include "base/RuntimeLibrary.h"

namespace zel {

const FftwLibrary* BindFftwLibrary() {
  static RuntimeLibrary library("libfftw3.so.3");
  static const FftwLibrary bound = [] {
    FftwLibrary f;
    library.Bind(f.alloc_real, "fftw_alloc_real");
    library.Bind(f.alloc_complex, "fftw_alloc_complex");
    library.Bind(f.free, "fftw_free");
    library.Bind(f.plan_dft_r2c_1d, "fftw_plan_dft_r2c_1d");
    library.Bind(f.execute, "fftw_execute");
    library.Bind(f.destroy_plan, "fftw_destroy_plan");
    return f;
  }();
  return library.Loaded() ? &bound : nullptr;
}

}  // namespace zel
