// The spectrum: tones and a square wave at their bins and levels under every window, any
// length, and the peak search.
#include "wave/Spectrum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace zel {
namespace {

using std::numbers::pi;

constexpr uint32_t kS = 1000;  // 1 µs: 1 MHz sampling

std::vector<double> Sine(std::size_t n, double amplitude, double cyclesInN, double offset = 0) {
  std::vector<double> v(n);
  for (std::size_t i = 0; i < n; ++i)
    v[i] = offset + amplitude * std::sin(2 * pi * cyclesInN * i / n);
  return v;
}

double Db(double rms) {
  return 20 * std::log10(rms);
}

// Worst loss of a tone half a bin off, per window, with a little room.
double Scalloping(SpectrumWindow window) {
  switch (window) {
    case SpectrumWindow::kRectangular:
      return 3.93;
    case SpectrumWindow::kHann:
      return 1.43;
    case SpectrumWindow::kFlatTop:
      return 0.03;
  }
  return 0;
}

constexpr SpectrumWindow kWindows[] = {SpectrumWindow::kRectangular, SpectrumWindow::kHann,
                                       SpectrumWindow::kFlatTop};

TEST(SpectrumTest, SineOnABinReadsItsRmsLevelUnderEveryWindow) {
  // Lengths that are not powers of two, prime among them.
  for (std::size_t n : {1000u, 4096u, 4099u, 262144u}) {
    for (SpectrumWindow window : kWindows) {
      SCOPED_TRACE(testing::Message() << n << " window " << static_cast<int>(window));
      const Spectrum spectrum = ComputeSpectrum(Sine(n, 2.0, 50), kS, window);
      ASSERT_EQ(spectrum.level.size(), n / 2 + 1);
      EXPECT_DOUBLE_EQ(spectrum.binWidth, 1e6 / n);
      const std::optional<SpectrumPeak> peak = LargestPeak(spectrum);
      ASSERT_TRUE(peak);
      EXPECT_EQ(peak->bin, 50u);
      EXPECT_NEAR(peak->frequency, 50e6 / n, 1e-9);
      EXPECT_NEAR(peak->level, Db(2.0 / std::sqrt(2.0)), 1e-6);  // 3.01 dB re 1 V rms
    }
  }
}

TEST(SpectrumTest, SineBetweenBinsStaysWithinTheWindowsScalloping) {
  const std::size_t n = 8192;
  for (double offset : {0.25, 0.5, 0.75}) {
    for (SpectrumWindow window : kWindows) {
      SCOPED_TRACE(testing::Message() << offset << " window " << static_cast<int>(window));
      const Spectrum spectrum = ComputeSpectrum(Sine(n, 1.0, 300 + offset), kS, window);
      const std::optional<SpectrumPeak> peak = LargestPeak(spectrum);
      ASSERT_TRUE(peak);
      EXPECT_NEAR(static_cast<double>(peak->bin), 300 + offset, 0.5 + 1e-9);
      // The flat-top's passband ripples a little above its centre.
      const double ripple = window == SpectrumWindow::kFlatTop ? 0.01 : 1e-6;
      EXPECT_LE(peak->level, Db(1 / std::sqrt(2.0)) + ripple);
      EXPECT_GE(peak->level, Db(1 / std::sqrt(2.0)) - Scalloping(window));
    }
  }
}

TEST(SpectrumTest, SquareWaveHasOddHarmonicsAtTheirLevels) {
  // ±1 V, 64 samples a cycle, 64 cycles: harmonic k of a sampled square wave has the
  // amplitude 4 / (64 sin(pi k / 64)) (4 / (pi k) for an unsampled one), even ones none.
  const std::size_t n = 4096;
  const std::size_t cycle = 64;
  std::vector<double> square(n);
  for (std::size_t i = 0; i < n; ++i) square[i] = (i % cycle) < cycle / 2 ? 1.0 : -1.0;
  for (SpectrumWindow window : kWindows) {
    SCOPED_TRACE(static_cast<int>(window));
    const Spectrum spectrum = ComputeSpectrum(square, kS, window);
    const std::size_t fundamental = n / cycle;
    for (int k : {1, 3, 5, 7, 9}) {
      const double amplitude = 4.0 / (cycle * std::sin(pi * k / cycle));
      EXPECT_NEAR(spectrum.level[k * fundamental], Db(amplitude / std::sqrt(2.0)), 1e-6) << k;
    }
    for (int k : {2, 4, 6}) EXPECT_LT(spectrum.level[k * fundamental], -200) << k;
    const std::optional<SpectrumPeak> peak = LargestPeak(spectrum);
    ASSERT_TRUE(peak);
    EXPECT_EQ(peak->bin, fundamental);
    EXPECT_NEAR(peak->frequency, 1e6 / cycle, 1e-9);
  }
}

TEST(SpectrumTest, DcReadsItsValueAndItsLeakageIsNoPeak) {
  for (SpectrumWindow window : kWindows) {
    SCOPED_TRACE(static_cast<int>(window));
    const Spectrum dcOnly = ComputeSpectrum(std::vector<double>(1000, -2.0), kS, window);
    EXPECT_NEAR(dcOnly.level[0], Db(2.0), 1e-9);
    ASSERT_TRUE(LargestPeak(dcOnly));
    EXPECT_EQ(LargestPeak(dcOnly)->bin, 0u);
    // With a tone 40 dB below a large offset, the tone is the peak.
    const Spectrum withTone = ComputeSpectrum(Sine(1000, 0.05, 100, 5.0), kS, window);
    EXPECT_EQ(LargestPeak(withTone)->bin, 100u);
  }
}

TEST(SpectrumTest, EdgeCases) {
  EXPECT_TRUE(ComputeSpectrum({}, kS, SpectrumWindow::kHann).Empty());
  EXPECT_FALSE(LargestPeak(Spectrum{}));
  const std::vector<double> one = {0.5};
  const Spectrum single = ComputeSpectrum(one, kS, SpectrumWindow::kHann);
  ASSERT_EQ(single.level.size(), 1u);
  EXPECT_NEAR(single.level[0], Db(0.5), 1e-12);
  // Nyquist: +1, -1, … reads 1 V rms in its single bin.
  std::vector<double> alternating(10);
  for (std::size_t i = 0; i < alternating.size(); ++i) alternating[i] = i % 2 ? -1.0 : 1.0;
  EXPECT_NEAR(ComputeSpectrum(alternating, kS, SpectrumWindow::kRectangular).level[5], 0.0, 1e-9);
  // Silence sits on the floor, not at minus infinity.
  for (double level :
       ComputeSpectrum(std::vector<double>(64, 0.0), kS, SpectrumWindow::kHann).level)
    EXPECT_EQ(level, kSpectrumFloorDb);
  std::vector<double> withNan(16, 1.0);
  withNan[7] = std::nan("");
  const Spectrum refused = ComputeSpectrum(withNan, kS, SpectrumWindow::kHann);
  EXPECT_FALSE(refused.finite);
  EXPECT_TRUE(refused.Empty());
}

// What is kept between calls (plan, arrays, window) only saves work: released, or replaced
// by another length's, it is made again to the same bits.
TEST(SpectrumTest, ReleasedOrReplacedTransformGivesTheSameBits) {
  const std::vector<double> tone = Sine(6000, 1.5, 123.4, 0.25);
  const std::vector<double> other = Sine(4096, 1.0, 17);
  for (SpectrumWindow window : kWindows) {
    const Spectrum first = ComputeSpectrum(tone, kS, window);
    ReleaseSpectrumTransform();
    EXPECT_EQ(ComputeSpectrum(tone, kS, window).level, first.level);
    ComputeSpectrum(other, kS, SpectrumWindow::kHann);
    EXPECT_EQ(ComputeSpectrum(tone, kS, window).level, first.level);
  }
  ReleaseSpectrumTransform();
  ReleaseSpectrumTransform();  // twice, and with nothing kept, is harmless
}

TEST(SpectrumTest, WindowNamesAndShownPart) {
  EXPECT_EQ(SpectrumWindowNamed("rect"), SpectrumWindow::kRectangular);
  EXPECT_EQ(SpectrumWindowNamed("hann"), SpectrumWindow::kHann);
  EXPECT_EQ(SpectrumWindowNamed("flattop"), SpectrumWindow::kFlatTop);
  EXPECT_FALSE(SpectrumWindowNamed("Hann"));

  ViewState view;
  view.zoomTable[2] = 500;
  view.zoomLevel = 2;
  view.windowStart = 100;
  struct Case {
    uint32_t windowStart, count, start, length;
  };
  const Case cases[] = {{100, 1000, 100, 500}, {800, 1000, 800, 200}, {1000, 1000, 0, 1000}};
  for (const Case& c : cases) {
    view.windowStart = c.windowStart;
    const SampleSpan span = ShownPart(view, c.count);
    EXPECT_EQ(span.start, c.start);
    EXPECT_EQ(span.count, c.length);
  }
  view.zoomLevel = 40;  // no window in the state: the whole waveform
  EXPECT_EQ(ShownPart(view, 1000).count, 1000u);
}

TEST(SpectrumTest, HugeSamplesOverflowToTheCeilingAndNonFiniteOnesGiveNoLevels) {
  struct Case {
    double spike;
    bool finite;
    bool overflow;
  };
  const Case cases[] = {{1e300, true, true},  {1e155, true, true},      {-1.7e308, true, true},
                        {1e150, true, false}, {INFINITY, false, false}, {-INFINITY, false, false}};
  for (const Case& c : cases) {
    for (SpectrumWindow window : kWindows) {
      SCOPED_TRACE(testing::Message() << c.spike << " window " << static_cast<int>(window));
      std::vector<double> samples = Sine(1000, 1.0, 10);
      samples[500] = c.spike;
      samples[501] = -c.spike;
      const Spectrum spectrum = ComputeSpectrum(samples, kS, window);
      EXPECT_EQ(spectrum.finite, c.finite);
      EXPECT_EQ(spectrum.overflow, c.overflow);
      EXPECT_EQ(spectrum.Empty(), !c.finite);
      for (double level : spectrum.level) {
        ASSERT_GE(level, kSpectrumFloorDb);
        ASSERT_LE(level, kSpectrumCeilingDb);
      }
      if (c.overflow) {
        EXPECT_EQ(LargestPeak(spectrum)->level, kSpectrumCeilingDb);
      }
    }
  }
}

}  // namespace
}  // namespace zel
