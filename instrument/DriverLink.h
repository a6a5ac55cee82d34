#pragma once

#include "instrument/InstrumentLink.h"
#include "instrument/UsbLink.h"

namespace zel {

// An instrument opened through the driver binding; the owner keeps opening and closing it.
class DriverLink final : public InstrumentLink {
 public:
  explicit DriverLink(DeviceHandle handle) : handle_(handle) {}
  uint32_t Transact(const uint8_t* send, uint32_t sendLength, uint8_t* receive,
                    uint32_t receiveLength) override {
    return zel::Transact(handle_, send, sendLength, receive, receiveLength);
  }
  uint32_t ReadUserArea(uint8_t* record) override { return zel::ReadUserArea(handle_, record); }

 private:
  DeviceHandle handle_;
};

}  // namespace zel
