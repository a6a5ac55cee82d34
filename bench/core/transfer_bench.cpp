// Encoding a full waveform into DAC codes, and a full transfer through the link to the
// simulated instrument bound in-process (the driver cost of a real USB write is not included).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "instrument/Calibration.h"
#include "instrument/DriverLibrary.h"
#include "instrument/DriverLink.h"
#include "instrument/Qdm359Protocol.h"
#include "instrument/WaveformTransfer.h"
#include "simulator/SimulatedDriver.h"

namespace zel {
namespace {

std::vector<double> FullWaveform() {
  std::vector<double> samples(kMaxSampleCodes);
  for (uint32_t i = 0; i < kMaxSampleCodes; ++i) samples[i] = 6.0 * std::sin(i * 0.01);
  return samples;
}

void BM_EncodeSamples(benchmark::State& state) {
  const std::vector<double> samples = FullWaveform();
  std::vector<uint16_t> codes(kMaxSampleCodes);
  for (auto _ : state) {
    EncodeSamples(samples.data(), kMaxSampleCodes, 409.5, 2047.5, codes.data());
    benchmark::DoNotOptimize(codes.data());
  }
  state.SetItemsProcessed(state.iterations() * kMaxSampleCodes);
}
BENCHMARK(BM_EncodeSamples);

void BM_TransferToSimulatedInstrument(benchmark::State& state) {
  const std::vector<double> samples = FullWaveform();
  std::vector<uint16_t> codes(kMaxSampleCodes);
  SimulatedDriver driver({SimulatedDeviceSetup()});
  DriverLink link(DriverLibrary::InProcess(SimulatedDriverEntryPoints(driver)));
  if (!link.Open().Ok()) {
    state.SkipWithError("the simulated instrument did not open");
    return;
  }
  for (auto _ : state) {
    const LinkStatus status = TransferWaveform(link, kMaxSampleCodes, 1, samples.data(),
                                               OutputSettings{}, codes.data(), kMaxSampleCodes);
    if (!status.Ok()) state.SkipWithError("transfer failed");
  }
}
BENCHMARK(BM_TransferToSimulatedInstrument)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zel
