#pragma once

#include <cstdint>

namespace zel {

// The segment generators. Each fills period/samplingTime samples of the work buffer from
// index 0 and returns true, or returns false without touching the buffer when its parameters
// are refused. Every generator refuses period < samplingTime and period > totalTime. Times
// are in ns.

// Every sample is the value.
bool MakeDc(double* buffer, int64_t totalTime, uint32_t samplingTime, int64_t period, double value);

// A straight line from initial towards final; the last sample is one step short of final.
bool MakeRamp(double* buffer, int64_t totalTime, uint32_t samplingTime, int64_t period,
              double initial, double final);

// final + (initial - final) * exp(-t / timeConstant); the first sample is initial.
bool MakeExponential(double* buffer, int64_t totalTime, uint32_t samplingTime, int64_t period,
                     int64_t timeConstant, double initial, double final);

// offset + amplitude * sin(2 pi (t - delay) / sinePeriod) for repeat sine periods; the rest
// of the segment is 0 V. Refused when sinePeriod < samplingTime.
bool MakeSine(double* buffer, int64_t totalTime, uint32_t samplingTime, int64_t period,
              int64_t sinePeriod, int64_t delay, double amplitude, double offset, uint32_t repeat);

// A periodic trapezoid: rise from lowLevel to highLevel in riseTime, stay for highTime, fall
// in fallTime, stay low for lowTime; startTime is the segment's position within the cycle.
// repeat cycles are written, the rest of the segment is 0 V. Refused when the cycle is
// shorter than samplingTime or startTime is not strictly inside (-cycle, cycle).
bool MakeRectangle(double* buffer, int64_t totalTime, uint32_t samplingTime, int64_t period,
                   int64_t startTime, int64_t riseTime, int64_t highTime, int64_t fallTime,
                   int64_t lowTime, double highLevel, double lowLevel, uint32_t repeat);

}  // namespace zel
