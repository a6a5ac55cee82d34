#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/ViewState.h"

namespace zel {

// The window function a spectrum is taken with. Rectangular resolves best and scallops
// most (up to 3.92 dB between bins), Hann leaks least near a tone (1.42 dB), flat-top
// reads a tone's level within about 0.02 dB wherever it lies.
enum class SpectrumWindow { kRectangular = 0, kHann = 1, kFlatTop = 2 };

// "rect", "hann", "flattop" (as the command line writes them); nullopt for another name.
std::optional<SpectrumWindow> SpectrumWindowNamed(const std::string& name);

// Levels below this (1e-15 V rms, and exact zeros) are shown and written as this.
inline constexpr double kSpectrumFloorDb = -300.0;
// A level whose power overflows (huge but finite samples: about 1e154 V and more) is shown
// and written as this, above every level a finite power can have (3082.6 dB).
inline constexpr double kSpectrumCeilingDb = 3100.0;

// The magnitude spectrum of a stretch of samples: one level per frequency bin from 0 Hz to
// half the sampling rate, in dB re 1 V rms, scaled so that a sine on a bin reads its rms
// value under every window (a DC level reads its value).
struct Spectrum {
  double binWidth = 0;        // Hz between two bins: 1 / (N s)
  std::vector<double> level;  // bins 0 … N/2
  // False when a sample was NaN or infinite: no level is computed then.
  bool finite = true;
  // True when a level overflowed and stands at kSpectrumCeilingDb.
  bool overflow = false;

  double Frequency(std::size_t bin) const { return static_cast<double>(bin) * binWidth; }
  bool Empty() const { return level.empty(); }
};

// Any length from 1 sample (not only powers of two); samplingTime in ns.
Spectrum ComputeSpectrum(std::span<const double> samples, uint32_t samplingTime,
                         SpectrumWindow window);

// Frees what ComputeSpectrum keeps between calls for the last length (FFTW's arrays, plan
// and the window: about 7 MB for the longest waveform); the next call plans again, with the
// same result.
void ReleaseSpectrumTransform();

struct SpectrumPeak {
  std::size_t bin = 0;
  double frequency = 0;  // Hz
  double level = 0;      // dB re 1 V rms
};

// The highest local maximum above 0 Hz (a bin higher than the one below it and not lower
// than the one above), so that a DC level's leakage is not taken for a tone; the DC bin
// when there is none. Nothing for an empty spectrum.
std::optional<SpectrumPeak> LargestPeak(const Spectrum& spectrum);

// A stretch of the waveform by sample index.
struct SampleSpan {
  uint32_t start = 0;
  uint32_t count = 0;
};

// The part of the waveform the view shows, from its saved state: the window's start and
// its zoom level's length, cut at the waveform's end; the whole waveform when the state
// holds no window.
SampleSpan ShownPart(const ViewState& view, uint32_t sampleCount);

}  // namespace zel
