/*
 * Turns a time typed in the time position dialog into a point on the waveform. The text is read in
 * its unit and added to the origin its reference names. The sum is kept only if it lies between 0
 * and the end time, and is then written back as seen from each reference.
 */
#include "model/TimePosition.h"

#include "model/TotalTimeCandidates.h"

namespace zel {

TimePositionEntry EvaluateTimePosition(const TimePositionRequest& request, bool timeMarkOffered,
                                       int32_t reference, const std::string& text, TimeUnit unit) {
  TimePositionEntry entry;
  int64_t typed = 0;
  if (!TextToTime(text, unit, typed)) return entry;
  const int64_t sampling = request.samplingTime;
  // Indexed by TimeReference. For example, a sampling time of 100 and a cursor at 30 give a cursor
  // origin of 3000.
  const std::array<int64_t, 4> origins = {0, int64_t{request.cursorPos} * sampling,
                                          int64_t{request.timeMarkPos} * sampling,
                                          int64_t{request.sampleCount} * sampling};
  if (reference < kFromStart || reference > kFromEnd) return entry;
  // A typed time saturates at the int64 limits; a sum past them lies off the waveform anyway.
  int64_t result = 0;
  if (__builtin_add_overflow(origins[reference], typed, &result)) return entry;
  const int64_t end = origins[kFromEnd];
  // The end point itself is on the waveform. With 1000 samples of 100 ns, "-500" nS from the end
  // gives 99500.
  if (result < 0 || result > end) return entry;
  entry.valid = true;
  entry.resultTime = result;
  // The end point is valid but is only acceptable when the request allows it.
  entry.acceptable = request.endPointAccepted || result != end;
  for (int r = kFromStart; r <= kFromEnd; ++r)
    if (r != kFromTimeMark || timeMarkOffered)
      entry.texts[r] = TimeWithUnitText(result - origins[r]);
  return entry;
}

uint32_t PositionAtTime(int64_t time, uint32_t samplingTime) {
  // Also guards the division. A time between samples truncates, so 250 at 100 gives sample 2.
  if (samplingTime == 0 || time <= 0) return 0;
  return static_cast<uint32_t>(time / samplingTime);
}

}  // namespace zel
