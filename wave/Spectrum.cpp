#include "wave/Spectrum.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <type_traits>

#include "base/Prefault.h"
#include "wave/FftwLibrary.h"

namespace zel {

namespace {

// Flat-top coefficients (the common five-term window; its passband is flat within about
// 0.02 dB across a bin).
constexpr double kFlatTop[] = {0.21557895, 0.41663158, 0.277263158, 0.083578947, 0.006947368};

// The periodic form of each window, so that a tone on a bin reads its exact level. The
// window is symmetric (w[i] = w[n - i]), so only its first half, w[0] … w[n/2], is computed
// and kept; the flat-top's higher cosines come from the first by the multiple-angle formulas.
std::vector<double> HalfWindowValues(SpectrumWindow window, std::size_t n) {
  std::vector<double> w(n / 2 + 1, 1.0);
  if (window == SpectrumWindow::kRectangular) return w;
  const double step = 2.0 * std::numbers::pi / static_cast<double>(n);
  for (std::size_t i = 0; i <= n / 2; ++i) {
    const double c = std::cos(step * static_cast<double>(i));
    double v;
    if (window == SpectrumWindow::kHann) {
      v = 0.5 - 0.5 * c;
    } else {
      const double c2 = 2 * c * c - 1;
      const double c3 = (4 * c * c - 3) * c;
      const double c4 = 2 * c2 * c2 - 1;
      v = kFlatTop[0] - kFlatTop[1] * c + kFlatTop[2] * c2 - kFlatTop[3] * c3 + kFlatTop[4] * c4;
    }
    w[i] = v;
  }
  return w;
}

struct FftwFree {
  void operator()(void* p) const { BindFftwLibrary()->free(p); }
};
struct PlanDestroy {
  void operator()(fftw_plan p) const { BindFftwLibrary()->destroy_plan(p); }
};

// A transform of one length with its arrays and window. Making a plan computes its twiddle
// factors, which costs several times the transform itself, so the last one is kept: a
// window that follows the edits of one waveform transforms the same length again and again.
// Everything runs on the one user-interface thread (FFTW's planner is not thread-safe).
struct Transform {
  std::size_t n = 0;
  SpectrumWindow window = SpectrumWindow::kRectangular;
  std::vector<double> halfWindow;
  double windowSum = 0;
  std::unique_ptr<double, FftwFree> in;
  std::unique_ptr<fftw_complex, FftwFree> out;
  std::unique_ptr<std::remove_pointer_t<fftw_plan>, PlanDestroy> plan;
};

Transform& Kept() {
  static Transform transform;
  return transform;
}

Transform& TransformFor(std::size_t n, SpectrumWindow window) {
  Transform& transform = Kept();
  // Without the library there is no plan, as when planning fails.
  const FftwLibrary* fftw = BindFftwLibrary();
  if (fftw == nullptr) return transform;
  if (transform.n != n) {
    transform.plan.reset();
    transform.in.reset(fftw->alloc_real(n));
    transform.out.reset(fftw->alloc_complex(n / 2 + 1));
    // Both are written whole by every transform; fresh ones get their pages in one call.
    if (transform.in && transform.out) {
      PrefaultForWriting(transform.in.get(), n * sizeof(double));
      PrefaultForWriting(transform.out.get(), (n / 2 + 1) * sizeof(fftw_complex));
    }
    // Estimated plans never touch the arrays while they are made.
    transform.plan.reset(fftw->plan_dft_r2c_1d(static_cast<int>(n), transform.in.get(),
                                               transform.out.get(), FFTW_ESTIMATE));
    transform.n = transform.plan ? n : 0;
    transform.halfWindow.clear();
  }
  if (transform.halfWindow.empty() || transform.window != window) {
    transform.halfWindow = HalfWindowValues(window, n);
    transform.window = window;
    // Summed over the whole window in order, so the sum is that of the full array.
    transform.windowSum = 0;
    const double* w = transform.halfWindow.data();
    for (std::size_t i = 0; i <= n / 2; ++i) transform.windowSum += w[i];
    for (std::size_t i = n / 2 + 1; i < n; ++i) transform.windowSum += w[n - i];
  }
  return transform;
}

// 20 log10(sqrt(2)).
constexpr double kBothHalvesDb = 3.010299956639812;

double ToDb(double power) {
  // An overflow gives inf, or NaN where infinite parts cancel.
  if (!std::isfinite(power)) return kSpectrumCeilingDb;
  // 1e-15 V rms is 300 dB down; below that (and for an exact zero) the floor.
  return power > 1e-30 ? 10.0 * std::log10(power) : kSpectrumFloorDb;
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
  Transform& t = TransformFor(n, window);
  if (!t.plan) return Spectrum{};
  double* data = t.in.get();
  const double* w = t.halfWindow.data();
  for (std::size_t i = 0; i <= n / 2; ++i) data[i] = samples[i] * w[i];
  for (std::size_t i = n / 2 + 1; i < n; ++i) data[i] = samples[i] * w[n - i];
  BindFftwLibrary()->execute(t.plan.get());

  spectrum.level.resize(bins);
  const fftw_complex* x = t.out.get();
  // Power in dB straight from the squared magnitude: no square root per bin.
  const double scale = 1.0 / (t.windowSum * t.windowSum);
  for (std::size_t k = 0; k < bins; ++k) {
    // A tone's two halves (at +f and -f) meet in one bin above DC and below Nyquist.
    const bool single = k == 0 || 2 * k == n;
    const double power = (x[k][0] * x[k][0] + x[k][1] * x[k][1]) * scale * (single ? 1.0 : 2.0);
    spectrum.level[k] = ToDb(power);
    spectrum.overflow = spectrum.overflow || !std::isfinite(power);
  }
  return spectrum;
}

void ReleaseSpectrumTransform() {
  Transform& transform = Kept();
  transform.plan.reset();  // before the arrays it was made for
  transform = Transform{};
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
