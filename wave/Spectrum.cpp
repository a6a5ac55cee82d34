#include "wave/Spectrum.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

namespace zel {

namespace {

// Flat-top coefficients (the common five-term window; its passband is flat within about
// 0.02 dB across a bin).
constexpr double kFlatTop[] = {0.21557895, 0.41663158, 0.277263158, 0.083578947, 0.006947368};

// The periodic form of each window, so that a tone on a bin reads its exact level.
double WindowValue(SpectrumWindow window, std::size_t i, std::size_t n) {
  const double phase = 2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n);
  switch (window) {
    case SpectrumWindow::kRectangular:
      return 1.0;
    case SpectrumWindow::kHann:
      return 0.5 - 0.5 * std::cos(phase);
    case SpectrumWindow::kFlatTop:
      return kFlatTop[0] - kFlatTop[1] * std::cos(phase) + kFlatTop[2] * std::cos(2 * phase) -
             kFlatTop[3] * std::cos(3 * phase) + kFlatTop[4] * std::cos(4 * phase);
  }
  return 1.0;
}

struct FftwFree {
  void operator()(void* p) const { fftw_free(p); }
};
struct PlanDestroy {
  void operator()(fftw_plan p) const { fftw_destroy_plan(p); }
};

// 20 log10(sqrt(2)).
constexpr double kBothHalvesDb = 3.010299956639812;

double ToDb(double rms) {
  // 1e-15 V is 300 dB down; below that (and for an exact zero) the floor.
  return rms > 1e-15 ? 20.0 * std::log10(rms) : kSpectrumFloorDb;
}

}  // namespace

std::optional<SpectrumWindow> SpectrumWindowNamed(const std::string& name) {
  if (name == "rect") return SpectrumWindow::kRectangular;
  if (name == "hann") return SpectrumWindow::kHann;
  if (name == "flattop") return SpectrumWindow::kFlatTop;
  return std::nullopt;
}

Spectrum ComputeSpectrum(std::span<const double> samples, uint32_t samplingTime,
                         SpectrumWindow window) {
  Spectrum spectrum;
  const std::size_t n = samples.size();
  if (n == 0 || samplingTime == 0) return spectrum;
  if (!std::all_of(samples.begin(), samples.end(), [](double v) { return std::isfinite(v); })) {
    spectrum.finite = false;
    return spectrum;
  }
  spectrum.binWidth = 1e9 / (static_cast<double>(n) * samplingTime);
  // A single sample has no window to speak of.
  if (n == 1) window = SpectrumWindow::kRectangular;

  const std::size_t bins = n / 2 + 1;
  std::unique_ptr<double, FftwFree> in(fftw_alloc_real(n));
  std::unique_ptr<fftw_complex, FftwFree> out(fftw_alloc_complex(bins));
  const int length = static_cast<int>(n);
  // Estimated plans cost next to nothing to make and never touch the arrays.
  std::unique_ptr<std::remove_pointer_t<fftw_plan>, PlanDestroy> plan(
      fftw_plan_dft_r2c_1d(length, in.get(), out.get(), FFTW_ESTIMATE));

  double windowSum = 0;
  double* data = in.get();
  for (std::size_t i = 0; i < n; ++i) {
    const double w = WindowValue(window, i, n);
    windowSum += w;
    data[i] = samples[i] * w;
  }
  fftw_execute(plan.get());

  spectrum.level.resize(bins);
  const fftw_complex* x = out.get();
  for (std::size_t k = 0; k < bins; ++k) {
    // A tone's two halves (at +f and -f) meet in one bin above DC and below Nyquist.
    const bool single = k == 0 || 2 * k == n;
    const double magnitude = std::hypot(x[k][0], x[k][1]) / windowSum;
    spectrum.level[k] = ToDb(single ? magnitude : magnitude * std::numbers::sqrt2);
  }
  return spectrum;
}

std::optional<SpectrumPeak> LargestPeak(const Spectrum& spectrum) {
  const std::vector<double>& level = spectrum.level;
  if (level.empty()) return std::nullopt;
  std::size_t best = 0;
  bool found = false;
  for (std::size_t k = 1; k < level.size(); ++k) {
    // Bins above DC carry both halves of a tone (+3.01 dB); DC leaking into bin 1 rises
    // only through that, so bin 1 is compared with DC on the same footing.
    const double below = k == 1 ? level[0] + kBothHalvesDb : level[k - 1];
    const bool rising = level[k] > below;
    const bool notFalling = k + 1 == level.size() || level[k] >= level[k + 1];
    if (rising && notFalling && (!found || level[k] > level[best])) {
      best = k;
      found = true;
    }
  }
  return SpectrumPeak{best, spectrum.Frequency(best), level[best]};
}

SampleSpan ShownPart(const ViewState& view, uint32_t sampleCount) {
  const uint32_t length =
      view.zoomLevel < ViewState::kZoomLevels ? view.zoomTable[view.zoomLevel] : 0;
  const uint32_t start = std::min(view.windowStart, sampleCount);
  if (length == 0 || start == sampleCount) return {0, sampleCount};
  return {start, std::min(length, sampleCount - start)};
}

}  // namespace zel
