#include "model/CreationSettings.h"

#include "base/LittleEndian.h"

namespace zel {

void SineSettings::WriteTo(uint8_t* out) const {
  PutI64(out + 0, period);
  PutI64(out + 8, cycle);
  PutI64(out + 16, delay);
  PutI32(out + 24, periodUnit);
  PutI32(out + 28, cycleUnit);
  PutI32(out + 32, delayUnit);
  PutF64(out + 36, startPhase);
  PutF64(out + 44, amplitude);
  PutF64(out + 52, offset);
  PutI32(out + 60, repeatCount);
  PutI32(out + 64, phaseMode);
}

SineSettings SineSettings::ReadFrom(const uint8_t* in) {
  SineSettings s;
  s.period = GetI64(in + 0);
  s.cycle = GetI64(in + 8);
  s.delay = GetI64(in + 16);
  s.periodUnit = GetI32(in + 24);
  s.cycleUnit = GetI32(in + 28);
  s.delayUnit = GetI32(in + 32);
  s.startPhase = GetF64(in + 36);
  s.amplitude = GetF64(in + 44);
  s.offset = GetF64(in + 52);
  s.repeatCount = GetI32(in + 60);
  s.phaseMode = GetI32(in + 64);
  return s;
}

void RectangleSettings::WriteTo(uint8_t* out) const {
  PutI64(out + 0, period);
  PutI64(out + 8, t0);
  PutI64(out + 16, t1);
  PutI64(out + 24, t2);
  PutI64(out + 32, t3);
  PutI64(out + 40, t4);
  PutI32(out + 48, periodUnit);
  PutI32(out + 52, t0Unit);
  PutI32(out + 56, t1Unit);
  PutI32(out + 60, t2Unit);
  PutI32(out + 64, t3Unit);
  PutI32(out + 68, t4Unit);
  PutF64(out + 72, voltage0);
  PutF64(out + 80, voltage1);
  PutF64(out + 88, voltage2);
  PutI32(out + 96, repeatCount);
  PutI32(out + 100, startMode);
}

RectangleSettings RectangleSettings::ReadFrom(const uint8_t* in) {
  RectangleSettings s;
  s.period = GetI64(in + 0);
  s.t0 = GetI64(in + 8);
  s.t1 = GetI64(in + 16);
  s.t2 = GetI64(in + 24);
  s.t3 = GetI64(in + 32);
  s.t4 = GetI64(in + 40);
  s.periodUnit = GetI32(in + 48);
  s.t0Unit = GetI32(in + 52);
  s.t1Unit = GetI32(in + 56);
  s.t2Unit = GetI32(in + 60);
  s.t3Unit = GetI32(in + 64);
  s.t4Unit = GetI32(in + 68);
  s.voltage0 = GetF64(in + 72);
  s.voltage1 = GetF64(in + 80);
  s.voltage2 = GetF64(in + 88);
  s.repeatCount = GetI32(in + 96);
  s.startMode = GetI32(in + 100);
  return s;
}

void DcSettings::WriteTo(uint8_t* out) const {
  PutI64(out + 0, period);
  PutI32(out + 8, periodUnit);
  PutF64(out + 12, value);
}

DcSettings DcSettings::ReadFrom(const uint8_t* in) {
  DcSettings s;
  s.period = GetI64(in + 0);
  s.periodUnit = GetI32(in + 8);
  s.value = GetF64(in + 12);
  return s;
}

void RampSettings::WriteTo(uint8_t* out) const {
  PutI64(out + 0, period);
  PutI32(out + 8, periodUnit);
  PutF64(out + 12, initialValue);
  PutF64(out + 20, finalValue);
}

RampSettings RampSettings::ReadFrom(const uint8_t* in) {
  RampSettings s;
  s.period = GetI64(in + 0);
  s.periodUnit = GetI32(in + 8);
  s.initialValue = GetF64(in + 12);
  s.finalValue = GetF64(in + 20);
  return s;
}

void ExponentialSettings::WriteTo(uint8_t* out) const {
  PutI64(out + 0, period);
  PutI64(out + 8, timeConstant);
  PutI32(out + 16, periodUnit);
  PutI32(out + 20, timeConstantUnit);
  PutF64(out + 24, initialValue);
  PutF64(out + 32, finalValue);
}

ExponentialSettings ExponentialSettings::ReadFrom(const uint8_t* in) {
  ExponentialSettings s;
  s.period = GetI64(in + 0);
  s.timeConstant = GetI64(in + 8);
  s.periodUnit = GetI32(in + 16);
  s.timeConstantUnit = GetI32(in + 20);
  s.initialValue = GetF64(in + 24);
  s.finalValue = GetF64(in + 32);
  return s;
}

void NoiseSettings::WriteTo(uint8_t* out) const {
  PutI64(out + 0, period);
  PutI32(out + 8, periodUnit);
  PutF64(out + 12, amplitude);
}

NoiseSettings NoiseSettings::ReadFrom(const uint8_t* in) {
  NoiseSettings s;
  s.period = GetI64(in + 0);
  s.periodUnit = GetI32(in + 8);
  s.amplitude = GetF64(in + 12);
  return s;
}

void ModifySettings::WriteTo(uint8_t* out) const {
  PutI64(out + 0, copyPeriod);
  PutI32(out + 8, copyPeriodUnit);
  PutI32(out + 12, operation);
  PutF64(out + 16, gain);
  PutF64(out + 24, levelShift);
  PutF64(out + 32, upperLimit);
  PutF64(out + 40, lowerLimit);
}

ModifySettings ModifySettings::ReadFrom(const uint8_t* in) {
  ModifySettings s;
  s.copyPeriod = GetI64(in + 0);
  s.copyPeriodUnit = GetI32(in + 8);
  s.operation = GetI32(in + 12);
  s.gain = GetF64(in + 16);
  s.levelShift = GetF64(in + 24);
  s.upperLimit = GetF64(in + 32);
  s.lowerLimit = GetF64(in + 40);
  return s;
}

void ExternalSettings::WriteTo(uint8_t* out) const {
  PutI64(out + 0, dataSampling);
  PutI32(out + 8, dataSamplingUnit);
  PutF64(out + 12, amplitudeFactor);
  PutF64(out + 20, offset);
  PutI32(out + 28, interpolation);
}

ExternalSettings ExternalSettings::ReadFrom(const uint8_t* in) {
  ExternalSettings s;
  s.dataSampling = GetI64(in + 0);
  s.dataSamplingUnit = GetI32(in + 8);
  s.amplitudeFactor = GetF64(in + 12);
  s.offset = GetF64(in + 20);
  s.interpolation = GetI32(in + 28);
  return s;
}

std::array<uint8_t, CreationSettings::kBytes> CreationSettings::ToBytes() const {
  std::array<uint8_t, kBytes> b{};
  sine.WriteTo(b.data() + kSineOffset);
  rectangle.WriteTo(b.data() + kRectangleOffset);
  dc.WriteTo(b.data() + kDcOffset);
  ramp.WriteTo(b.data() + kRampOffset);
  exponential.WriteTo(b.data() + kExponentialOffset);
  noise.WriteTo(b.data() + kNoiseOffset);
  modify.WriteTo(b.data() + kModifyOffset);
  external.WriteTo(b.data() + kExternalOffset);
  return b;
}

CreationSettings CreationSettings::FromBytes(const std::array<uint8_t, kBytes>& b) {
  CreationSettings s;
  s.sine = SineSettings::ReadFrom(b.data() + kSineOffset);
  s.rectangle = RectangleSettings::ReadFrom(b.data() + kRectangleOffset);
  s.dc = DcSettings::ReadFrom(b.data() + kDcOffset);
  s.ramp = RampSettings::ReadFrom(b.data() + kRampOffset);
  s.exponential = ExponentialSettings::ReadFrom(b.data() + kExponentialOffset);
  s.noise = NoiseSettings::ReadFrom(b.data() + kNoiseOffset);
  s.modify = ModifySettings::ReadFrom(b.data() + kModifyOffset);
  s.external = ExternalSettings::ReadFrom(b.data() + kExternalOffset);
  return s;
}

static_assert(CreationSettings::kRectangleOffset ==
              CreationSettings::kSineOffset + SineSettings::kBytes);
static_assert(CreationSettings::kDcOffset ==
              CreationSettings::kRectangleOffset + RectangleSettings::kBytes);
static_assert(CreationSettings::kRampOffset == CreationSettings::kDcOffset + DcSettings::kBytes);
static_assert(CreationSettings::kExponentialOffset ==
              CreationSettings::kRampOffset + RampSettings::kBytes);
static_assert(CreationSettings::kNoiseOffset ==
              CreationSettings::kExponentialOffset + ExponentialSettings::kBytes);
static_assert(CreationSettings::kModifyOffset ==
              CreationSettings::kNoiseOffset + NoiseSettings::kBytes);
static_assert(CreationSettings::kExternalOffset ==
              CreationSettings::kModifyOffset + ModifySettings::kBytes);
static_assert(CreationSettings::kBytes ==
              CreationSettings::kExternalOffset + ExternalSettings::kBytes);

}  // namespace zel
