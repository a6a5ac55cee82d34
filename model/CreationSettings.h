#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "model/TimeQuantity.h"

namespace zel {

// The last values of the eight creation and modification dialogs, kept in the document and
// stored byte for byte in the waveform file's footer (the byte layout is the field table in
// CreationSettings.cpp). Times are int64 nanoseconds, each with the unit it is shown in;
// TimeUnit::kNone means "nothing entered yet" (the field is shown empty).

struct SineSettings {
  int64_t period = 0;
  int64_t cycle = 0;
  int64_t delay = 0;
  TimeUnit periodUnit = TimeUnit::kNone;
  TimeUnit cycleUnit = TimeUnit::kNone;
  TimeUnit delayUnit = TimeUnit::kNone;
  double startPhase = 0;  // degrees
  double amplitude = 0;   // V
  double offset = 0;      // V
  int32_t repeatCount = 1;
  int32_t phaseMode = 0;  // 0 delay, 1 start phase

  bool operator==(const SineSettings&) const = default;
};

struct RectangleSettings {
  int64_t period = 0;
  int64_t t0 = 0;
  int64_t t1 = 0;
  int64_t t2 = 0;
  int64_t t3 = 0;
  int64_t t4 = 0;
  TimeUnit periodUnit = TimeUnit::kNone;
  TimeUnit t0Unit = TimeUnit::kNone;
  TimeUnit t1Unit = TimeUnit::kNone;
  TimeUnit t2Unit = TimeUnit::kNone;
  TimeUnit t3Unit = TimeUnit::kNone;
  TimeUnit t4Unit = TimeUnit::kNone;
  double voltage0 = 0;  // V
  double voltage1 = 0;  // V
  double voltage2 = 0;  // V
  int32_t repeatCount = 1;
  int32_t startMode = 0;  // 0 by time (t0), 1 by voltage (voltage0)

  bool operator==(const RectangleSettings&) const = default;
};

struct DcSettings {
  int64_t period = 0;
  TimeUnit periodUnit = TimeUnit::kNone;
  double value = 0;  // V

  bool operator==(const DcSettings&) const = default;
};

struct RampSettings {
  int64_t period = 0;
  TimeUnit periodUnit = TimeUnit::kNone;
  double initialValue = 0;  // V
  double finalValue = 0;    // V

  bool operator==(const RampSettings&) const = default;
};

struct ExponentialSettings {
  int64_t period = 0;
  int64_t timeConstant = 0;
  TimeUnit periodUnit = TimeUnit::kNone;
  TimeUnit timeConstantUnit = TimeUnit::kNone;
  double initialValue = 0;  // V
  double finalValue = 0;    // V

  bool operator==(const ExponentialSettings&) const = default;
};

struct NoiseSettings {
  int64_t period = 0;
  TimeUnit periodUnit = TimeUnit::kNone;
  double amplitude = 0;  // V (the dialog shows it in mV)

  bool operator==(const NoiseSettings&) const = default;
};

struct ModifySettings {
  int64_t copyPeriod = 0;
  TimeUnit copyPeriodUnit = TimeUnit::kNone;
  int32_t operation = 0;  // 0 amplify, 1 level shift, 2 DC removal, 3 upper, 4 lower limit
  double gain = 1.0;
  double levelShift = 0;     // V
  double upperLimit = 10.0;  // V
  double lowerLimit = -5.0;  // V

  bool operator==(const ModifySettings&) const = default;
};

struct ExternalSettings {
  int64_t dataSampling = 0;  // time between two values of the external data
  TimeUnit dataSamplingUnit = TimeUnit::kNone;
  double amplitudeFactor = 1.0;
  double offset = 0;          // V
  int32_t interpolation = 0;  // 0 none, 1 linear

  bool operator==(const ExternalSettings&) const = default;
};

// The eight records in file order: a packed 360-byte block. A default-constructed value
// holds every record's defaults (what New sets).
struct CreationSettings {
  static constexpr std::size_t kBytes = 360;

  SineSettings sine;
  RectangleSettings rectangle;
  DcSettings dc;
  RampSettings ramp;
  ExponentialSettings exponential;
  NoiseSettings noise;
  ModifySettings modify;
  ExternalSettings external;

  std::array<uint8_t, kBytes> ToBytes() const;
  static CreationSettings FromBytes(const std::array<uint8_t, kBytes>& bytes);
  // Compares field values: a NaN anywhere makes two blocks unequal even when their bytes
  // match; compare ToBytes() for bit identity.
  bool operator==(const CreationSettings&) const = default;
};

}  // namespace zel
