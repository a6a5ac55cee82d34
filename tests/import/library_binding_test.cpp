/*
 * Binds the sound and FFTW runtime libraries and requires every function pointer that the import
 * and spectrum code calls to be non-null; a failed sound bind reports its reason through why.
 */
#include <gtest/gtest.h>

#include "import/SoundLibrary.h"
#include "wave/FftwLibrary.h"

namespace zel {
namespace {

// The installed libraries carry every entry point the readers use.
TEST(RuntimeLibrary, SoundAndSpectrumLibrariesBindWhole) {
  std::string why;
  const SoundLibrary* sound = BindSoundLibrary(why);
  ASSERT_NE(sound, nullptr) << why;
  EXPECT_TRUE(sound->open && sound->close && sound->command && sound->readf_double &&
              sound->error && sound->strerror);
  const FftwLibrary* fftw = BindFftwLibrary();
  ASSERT_NE(fftw, nullptr);
  EXPECT_TRUE(fftw->alloc_real && fftw->alloc_complex && fftw->free && fftw->plan_dft_r2c_1d &&
              fftw->execute && fftw->destroy_plan);
}

}  // namespace
}  // namespace zel
