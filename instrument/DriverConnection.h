#pragma once

#include <string>

#include "instrument/InstrumentConnection.h"
#include "instrument/UsbLink.h"

namespace zel {

// A QDM-359 through the driver binding: the one with the given serial number, or the first
// attached "QDM-359" when none is given. Needs the binding (DeviceLibrary.h) loaded.
class DriverConnection final : public InstrumentConnection {
 public:
  explicit DriverConnection(std::string serial = {}) : serial_(std::move(serial)) {}

  uint32_t Open() override;
  uint32_t Reset() override;
  void Close() override;
  uint32_t Transact(const uint8_t* send, uint32_t sendLength, uint8_t* receive,
                    uint32_t receiveLength) override;
  uint32_t ReadUserArea(uint8_t* record) override;

 private:
  std::string serial_;
  DeviceHandle handle_ = nullptr;
};

}  // namespace zel
