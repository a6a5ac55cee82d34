#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace zel {

// The last values of the eight creation and modification dialogs, kept in the document and
// stored byte for byte in the waveform file's footer. Times are int64 nanoseconds; a unit
// is an int32 time-unit value in which the time is shown, and -1 means "nothing entered
// yet" (the field is shown empty). The comment after each field is its byte offset inside
// its packed record.

struct SineSettings {
  static constexpr std::size_t kBytes = 68;
  int64_t period = 0;       // 0
  int64_t cycle = 0;        // 8
  int64_t delay = 0;        // 16
  int32_t periodUnit = -1;  // 24
  int32_t cycleUnit = -1;   // 28
  int32_t delayUnit = -1;   // 32
  double startPhase = 0;    // 36, degrees
  double amplitude = 0;     // 44, V
  double offset = 0;        // 52, V
  int32_t repeatCount = 1;  // 60
  int32_t phaseMode = 0;    // 64: 0 delay, 1 start phase

  void WriteTo(uint8_t* out) const;
  static SineSettings ReadFrom(const uint8_t* in);
  bool operator==(const SineSettings&) const = default;
};

struct RectangleSettings {
  static constexpr std::size_t kBytes = 104;
  int64_t period = 0;       // 0
  int64_t t0 = 0;           // 8
  int64_t t1 = 0;           // 16
  int64_t t2 = 0;           // 24
  int64_t t3 = 0;           // 32
  int64_t t4 = 0;           // 40
  int32_t periodUnit = -1;  // 48
  int32_t t0Unit = -1;      // 52
  int32_t t1Unit = -1;      // 56
  int32_t t2Unit = -1;      // 60
  int32_t t3Unit = -1;      // 64
  int32_t t4Unit = -1;      // 68
  double voltage0 = 0;      // 72, V
  double voltage1 = 0;      // 80, V
  double voltage2 = 0;      // 88, V
  int32_t repeatCount = 1;  // 96
  int32_t startMode = 0;    // 100: 0 by time (t0), 1 by voltage (voltage0)

  void WriteTo(uint8_t* out) const;
  static RectangleSettings ReadFrom(const uint8_t* in);
  bool operator==(const RectangleSettings&) const = default;
};

struct DcSettings {
  static constexpr std::size_t kBytes = 20;
  int64_t period = 0;       // 0
  int32_t periodUnit = -1;  // 8
  double value = 0;         // 12, V

  void WriteTo(uint8_t* out) const;
  static DcSettings ReadFrom(const uint8_t* in);
  bool operator==(const DcSettings&) const = default;
};

struct RampSettings {
  static constexpr std::size_t kBytes = 28;
  int64_t period = 0;       // 0
  int32_t periodUnit = -1;  // 8
  double initialValue = 0;  // 12, V
  double finalValue = 0;    // 20, V

  void WriteTo(uint8_t* out) const;
  static RampSettings ReadFrom(const uint8_t* in);
  bool operator==(const RampSettings&) const = default;
};

struct ExponentialSettings {
  static constexpr std::size_t kBytes = 40;
  int64_t period = 0;             // 0
  int64_t timeConstant = 0;       // 8
  int32_t periodUnit = -1;        // 16
  int32_t timeConstantUnit = -1;  // 20
  double initialValue = 0;        // 24, V
  double finalValue = 0;          // 32, V

  void WriteTo(uint8_t* out) const;
  static ExponentialSettings ReadFrom(const uint8_t* in);
  bool operator==(const ExponentialSettings&) const = default;
};

struct NoiseSettings {
  static constexpr std::size_t kBytes = 20;
  int64_t period = 0;       // 0
  int32_t periodUnit = -1;  // 8
  double amplitude = 0;     // 12, V (the dialog shows it in mV)

  void WriteTo(uint8_t* out) const;
  static NoiseSettings ReadFrom(const uint8_t* in);
  bool operator==(const NoiseSettings&) const = default;
};

struct ModifySettings {
  static constexpr std::size_t kBytes = 48;
  int64_t copyPeriod = 0;       // 0
  int32_t copyPeriodUnit = -1;  // 8
  int32_t operation = 0;     // 12: 0 amplify, 1 level shift, 2 DC removal, 3 upper, 4 lower limit
  double gain = 1.0;         // 16
  double levelShift = 0;     // 24, V
  double upperLimit = 10.0;  // 32, V
  double lowerLimit = -5.0;  // 40, V

  void WriteTo(uint8_t* out) const;
  static ModifySettings ReadFrom(const uint8_t* in);
  bool operator==(const ModifySettings&) const = default;
};

struct ExternalSettings {
  static constexpr std::size_t kBytes = 32;
  int64_t dataSampling = 0;       // 0: time between two values of the external data
  int32_t dataSamplingUnit = -1;  // 8
  double amplitudeFactor = 1.0;   // 12
  double offset = 0;              // 20, V
  int32_t interpolation = 0;      // 28: 0 none, 1 linear

  void WriteTo(uint8_t* out) const;
  static ExternalSettings ReadFrom(const uint8_t* in);
  bool operator==(const ExternalSettings&) const = default;
};

// The eight records in file order: a packed 360-byte block. A default-constructed value
// holds every record's defaults (what New sets).
struct CreationSettings {
  static constexpr std::size_t kBytes = 360;
  static constexpr std::size_t kSineOffset = 0;
  static constexpr std::size_t kRectangleOffset = 68;
  static constexpr std::size_t kDcOffset = 172;
  static constexpr std::size_t kRampOffset = 192;
  static constexpr std::size_t kExponentialOffset = 220;
  static constexpr std::size_t kNoiseOffset = 260;
  static constexpr std::size_t kModifyOffset = 280;
  static constexpr std::size_t kExternalOffset = 328;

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
