#pragma once

#include <cstdint>

#include "instrument/DeviceCommands.h"
#include "instrument/InstrumentLink.h"
#include "model/OutputSettings.h"

namespace zel {

// Sends a waveform and its settings to the instrument in eight steps: clear data-valid, output
// settings, calibration, encoding into `codeBuffer`, lengths, zero code, samples, set
// data-valid. The first failing step ends the transfer with its status, so an interrupted
// transfer leaves the instrument without a valid waveform. `codeBuffer` holds
// `codeCapacity` codes; a sample count of 0 or above that capacity, or a sampling time of 0,
// is refused with LinkNothingToDo before anything is sent. `progress` watches the sample block
// (DevWriteSamples).
LinkStatus TransferWaveform(InstrumentLink& link, uint32_t sampleCount, uint32_t samplingTime100,
                            const double* samples, const OutputSettings& settings,
                            uint16_t* codeBuffer, uint32_t codeCapacity,
                            const BlockProgress& progress = {});

}  // namespace zel
