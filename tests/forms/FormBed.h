#pragma once

#include <cstdint>
#include <vector>

#include "forms/DialogRunner.h"
#include "model/CTAMDoc.h"

namespace zel {

// A waveform buffer and the inputs a dialog gets for it, for the form tests.
struct FormBed {
  std::vector<double> samples = std::vector<double>(MaxSamples, 0.0);
  DialogInputs inputs;

  FormBed(int64_t totalTime, uint32_t samplingTime, int64_t editStart = 0) {
    inputs.samples = samples.data();
    inputs.totalTime = totalTime;
    inputs.samplingTime = samplingTime;
    inputs.editStart = editStart;
  }
};

}  // namespace zel
