#include "instrument/WaveformTransfer.h"

#include "instrument/DeviceCommands.h"

namespace zel {

uint32_t TransferWaveform(InstrumentLink& link, uint32_t sampleCount, uint32_t samplingTime100,
                          const double* samples, const OutputSettings& settings,
                          uint16_t* codeBuffer, uint32_t codeCapacity,
                          const BlockProgress& progress) {
  // n - 1 and p - 1 would wrap to a 2^32-sample waveform or a 429 s sampling time, and a count
  // beyond the buffer would overrun it.
  if (sampleCount == 0 || sampleCount > codeCapacity || samplingTime100 == 0) {
    return LinkNothingToDo;
  }
  if (uint32_t s = DevSetDataValid(link, 0); s != LinkOk) return s;
  if (uint32_t s = DevWriteOutputSettings(link, settings); s != LinkOk) return s;
  CalibrationLine line0, line1;
  if (uint32_t s = DevReadCalibration(link, line0, line1); s != LinkOk) return s;
  const CalibrationLine& line = (settings.outputRange & 1) ? line1 : line0;
  EncodeSamples(samples, sampleCount, line.gain, line.offset, codeBuffer);
  if (uint32_t s = DevWriteLengths(link, sampleCount, samplingTime100); s != LinkOk) return s;
  if (uint32_t s = DevWriteZeroCode(link, ZeroCode(line.offset)); s != LinkOk) return s;
  if (uint32_t s = DevWriteSamples(link, codeBuffer, 2 * sampleCount, progress); s != LinkOk)
    return s;
  return DevSetDataValid(link, 1);
}

}  // namespace zel
