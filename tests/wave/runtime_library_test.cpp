/*
 * Tests RuntimeLibrary, which opens a shared library by name, binds function pointers from it, and
 * keeps a reason when loading or binding fails. It also checks that the sound and FFTW bindings
 * built on it resolve every entry point.
 */
#include <gtest/gtest.h>

#include "wave/FftwLibrary.h"
#include "wave/RuntimeLibrary.h"
#include "wave/SoundLibrary.h"

namespace zel {
namespace {

TEST(RuntimeLibrary, BindsEntryPointsAndSaysWhatIsMissing) {
  RuntimeLibrary absent("libzel-no-such-library.so.0");
  EXPECT_FALSE(absent.Loaded());
  EXPECT_NE(absent.Why().find("libzel-no-such-library.so.0"), std::string::npos);

  // libm.so.6 is the C math library on glibc systems, so cos resolves there.
  RuntimeLibrary math("libm.so.6");
  double (*cosine)(double) = nullptr;
  math.Bind(cosine, "cos");
  ASSERT_TRUE(math.Loaded());
  EXPECT_EQ(cosine(0.0), 1.0);
  double (*missing)(double) = nullptr;
  // A failed Bind leaves the pointer null and marks the whole library as not loaded, even after an
  // earlier Bind succeeded. Why then names only the missing symbol.
  math.Bind(missing, "zel_no_such_function");
  EXPECT_EQ(missing, nullptr);
  EXPECT_FALSE(math.Loaded());
  EXPECT_EQ(math.Why(), "zel_no_such_function is missing");
}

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
