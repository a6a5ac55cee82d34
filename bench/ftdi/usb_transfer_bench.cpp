// A full sample block (524288 bytes, the data-follows frame before it and the status read
// after it) to a QDM-359 behind an emulated bridge, through libzelftdi.so, libftdi1 and
// libusb. Yardsticks on the same bytes in the same run: the plain libusb code a competent
// engineer would write for the same exchange with the same emulated bridge (what the driver
// adds), and the simulator library bound directly, without any USB (what the USB path as a
// whole costs here). Also the time from opening the device to its calibration record.
// The emulation needs umockdev's preload library, so the program starts itself again with it.
#include <benchmark/benchmark.h>
#include <libusb.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "instrument/Calibration.h"
#include "instrument/DeviceCommands.h"
#include "instrument/DriverLink.h"
#include "instrument/Qdm359Protocol.h"
#include "simulator/SimulatorConfig.h"
#include "tests/ftdi/EmulatedBus.h"

namespace zel {
namespace {

constexpr uint32_t kBlockBytes = 2 * kMaxSampleCodes;

std::vector<uint16_t> Codes() {
  std::vector<uint16_t> codes(kMaxSampleCodes);
  for (uint32_t i = 0; i < kMaxSampleCodes; ++i) codes[i] = static_cast<uint16_t>(i % 4096);
  return codes;
}

void BlockThrough(benchmark::State& state, const char* library) {
  const std::vector<uint16_t> codes = Codes();
  testing_support::EmulatedBus bus({SimulatedDeviceSetup()});
  DriverLink link(DriverLibrary::Load(library));
  if (link.Open() != LinkOk || DevWriteLengths(link, kMaxSampleCodes, 1) != LinkOk) {
    state.SkipWithError("the instrument did not open");
    return;
  }
  for (auto _ : state) {
    if (DevWriteSamples(link, codes.data(), kBlockBytes) != LinkOk) {
      state.SkipWithError("the block did not go through");
      break;
    }
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kBlockBytes);
}

void BM_BlockThroughZelftdi(benchmark::State& state) {
  BlockThrough(state, ZELFTDI_LIBRARY);
}
BENCHMARK(BM_BlockThroughZelftdi)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BlockThroughSimulatorLibrary(benchmark::State& state) {
  BlockThrough(state, QDM359SIM_LIBRARY);
}
BENCHMARK(BM_BlockThroughSimulatorLibrary)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same exchange in plain libusb: frames and the block as bulk OUT transfers, replies
// gathered from bulk IN packets without their two status bytes.
bool Exchange(libusb_device_handle* usb, const uint8_t* frame, uint8_t* reply) {
  int moved = 0;
  if (libusb_bulk_transfer(usb, 0x02, const_cast<uint8_t*>(frame), kFrameBytes, &moved, 3000) != 0)
    return false;
  int have = 0;
  uint8_t packet[4096];
  while (have < int(kFrameBytes)) {
    if (libusb_bulk_transfer(usb, 0x81, packet, sizeof packet, &moved, 1000) != 0) return false;
    for (int at = 0; at < moved; at += 64) {
      for (int i = at + 2; i < std::min(moved, at + 64) && have < int(kFrameBytes); ++i)
        reply[have++] = packet[i];
    }
  }
  return true;
}

void BM_BlockThroughPlainLibusb(benchmark::State& state) {
  const std::vector<uint16_t> codes = Codes();
  std::vector<uint8_t> block(kBlockBytes);
  for (uint32_t i = 0; i < kMaxSampleCodes; ++i) {
    block[2 * i] = static_cast<uint8_t>(codes[i] & 0xFF);
    block[2 * i + 1] = static_cast<uint8_t>(codes[i] >> 8);
  }
  testing_support::EmulatedBus bus({SimulatedDeviceSetup()});
  libusb_context* context = nullptr;
  libusb_init(&context);
  libusb_device_handle* usb = libusb_open_device_with_vid_pid(context, 0x0403, 0x6001);
  const uint8_t lengthLow[] = {0xD2, 0x00, 0x02, 0xFF, 0xFF, 0x2D};
  const uint8_t lengthHigh[] = {0xD2, 0x00, 0x03, 0x03, 0x00, 0x2D};
  const uint8_t follows[] = {0xD2, 0x00, 0x00, 0x10, 0x00, 0x2D};
  const uint8_t status[] = {0xB4, 0x00, 0x01, 0x00, 0x00, 0x4B};
  uint8_t reply[kFrameBytes];
  if (usb == nullptr || libusb_claim_interface(usb, 0) != 0 ||
      libusb_control_transfer(usb, 0x40, 0, 0, 0, nullptr, 0, 1000) != 0 ||
      !Exchange(usb, lengthHigh, reply) || !Exchange(usb, lengthLow, reply)) {
    state.SkipWithError("the bridge did not open");
  } else {
    for (auto _ : state) {
      int moved = 0;
      if (!Exchange(usb, follows, reply) ||
          libusb_bulk_transfer(usb, 0x02, block.data(), kBlockBytes, &moved, 3000) != 0 ||
          !Exchange(usb, status, reply)) {
        state.SkipWithError("the block did not go through");
        break;
      }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kBlockBytes);
  }
  if (usb != nullptr) libusb_close(usb);
  libusb_exit(context);
}
BENCHMARK(BM_BlockThroughPlainLibusb)->Unit(benchmark::kMillisecond)->UseRealTime();

// Open (reset, purge, timeouts) and the calibration record from the EEPROM, then close.
void BM_OpenToCalibration(benchmark::State& state) {
  testing_support::EmulatedBus bus({SimulatedDeviceSetup()});
  const auto library = DriverLibrary::Load(ZELFTDI_LIBRARY);
  for (auto _ : state) {
    DriverLink link(library);
    CalibrationLine line0, line1;
    if (link.Open() != LinkOk || DevReadCalibration(link, line0, line1) != LinkOk) {
      state.SkipWithError("no calibration record");
      break;
    }
  }
}
BENCHMARK(BM_OpenToCalibration)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace zel

int main(int argc, char** argv) {
  const char* preload = getenv("LD_PRELOAD");
  if (preload == nullptr || std::strstr(preload, "libumockdev-preload") == nullptr) {
    setenv("LD_PRELOAD", "libumockdev-preload.so.0", 1);
    execv("/proc/self/exe", argv);
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
