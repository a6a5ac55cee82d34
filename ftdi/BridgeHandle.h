#pragma once

#include <libftdi1/ftdi.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ftdi/OpenFailure.h"
#include "ftdi/UserArea.h"
#include "instrument/DriverApi.h"

namespace zel {

// One opened bridge with a libftdi context of its own, so calls on different handles (the
// link's worker, the window's listing) never share one. Reads and writes keep the driver's
// semantics the link relies on: a timeout bounds the whole call, and what moved by then is
// reported with status 0.
class BridgeHandle {
 public:
  struct Match {
    bool bySerial = true;
    std::string text;
    uint16_t vendorId = kDefaultUsbVendorId;  // the pair FT_SetVIDPID named
    uint16_t productId = kDefaultUsbProductId;
  };
  struct Failure {
    OpenFailure reason = OpenFailure::kNone;
    std::string node;
  };

  // The first attached bridge that matches; FT_DEVICE_NOT_FOUND or FT_DEVICE_NOT_OPENED with
  // the reason otherwise.
  static FtStatus Open(const Match& match, std::unique_ptr<BridgeHandle>& handle, Failure& failure);
  ~BridgeHandle();
  BridgeHandle(const BridgeHandle&) = delete;
  BridgeHandle& operator=(const BridgeHandle&) = delete;

  FtStatus Reset();
  FtStatus Purge(FtDword mask);
  // 0 stands for no deadline, as in the driver.
  void SetTimeouts(FtDword readMs, FtDword writeMs);
  FtStatus Write(const uint8_t* bytes, FtDword length, FtDword& written);
  FtStatus Read(uint8_t* bytes, FtDword length, FtDword& read);
  FtStatus ReadEepromWord(FtDword offset, uint16_t& value);
  FtStatus UserAreaSize(FtDword& size);
  FtStatus ReadUserArea(uint8_t* bytes, FtDword length, FtDword& read);

 private:
  using Clock = std::chrono::steady_clock;
  explicit BridgeHandle(ftdi_context* context) : ftdi_(context) {}
  FtStatus LoadEeprom();
  // The time left until the deadline in whole milliseconds, at least 1 (0 means none).
  static unsigned Remaining(std::optional<Clock::time_point> deadline);

  ftdi_context* ftdi_;
  FtDword readMs_ = 0;
  FtDword writeMs_ = 0;
  // Data bytes that arrived beyond what a read asked for, status bytes already removed.
  std::vector<uint8_t> received_;
  std::size_t receivedAt_ = 0;
  std::optional<std::array<uint8_t, kBridgeEepromBytes>> eeprom_;
};

}  // namespace zel
