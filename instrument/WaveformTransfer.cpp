#include "instrument/WaveformTransfer.h"

#include "instrument/DeviceCommands.h"

namespace zel {

LinkStatus TransferWaveform(InstrumentLink& link, uint32_t sampleCount, uint32_t samplingTime100,
                            const double* samples, const OutputSettings& settings,
                            uint16_t* codeBuffer, uint32_t codeCapacity,
                            const BlockProgress& progress) {
  // n - 1 and p - 1 would wrap to a 2^32-sample waveform or a 429 s sampling time, and a count
  // beyond the buffer would overrun it.
  if (sampleCount == 0 || sampleCount > codeCapacity || samplingTime100 == 0) {
    return LinkNothingToDo;
  }
  if (LinkStatus s = DevSetDataValid(link, 0); !s.Ok()) return s;
  if (LinkStatus s = DevWriteOutputSettings(link, settings); !s.Ok()) return s;
  CalibrationLine line0, line1;
  if (LinkStatus s = DevReadCalibration(link, line0, line1); !s.Ok()) return s;
  const CalibrationLine& line = (settings.outputRange & 1) ? line1 : line0;
  EncodeSamples(samples, sampleCount, line.gain, line.offset, codeBuffer);
  if (LinkStatus s = DevWriteLengths(link, sampleCount, samplingTime100); !s.Ok()) return s;
  if (LinkStatus s = DevWriteZeroCode(link, ZeroCode(line.offset)); !s.Ok()) return s;
  if (LinkStatus s = DevWriteSamples(link, codeBuffer, 2 * sampleCount, progress); !s.Ok())
    return s;
  return DevSetDataValid(link, 1);
}

}  // namespace zel
