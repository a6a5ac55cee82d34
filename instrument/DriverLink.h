#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "instrument/DriverLibrary.h"
#include "instrument/InstrumentLink.h"

namespace zel {

inline constexpr uint32_t kReadTimeoutMs = 1000;
inline constexpr uint32_t kWriteTimeoutMs = 3000;

// The driver's read and write timeouts, set when a device is opened.
struct LinkTimeouts {
  uint32_t readMs = kReadTimeoutMs;
  uint32_t writeMs = kWriteTimeoutMs;
};

// A QDM-359 through a driver library: the one with the given serial number, or the first
// attached "QDM-359" when none is given. It holds the library, so the library stays bound
// while the link lives; an open device is closed when the link ends. One thread at a time
// uses a link.
class DriverLink final : public InstrumentLink {
 public:
  explicit DriverLink(std::shared_ptr<const DriverLibrary> library, std::string serial = {},
                      LinkTimeouts timeouts = {});
  ~DriverLink() override;
  DriverLink(const DriverLink&) = delete;
  DriverLink& operator=(const DriverLink&) = delete;

  // Opens the device, then resets it, purges both buffers and sets the timeouts. A failing
  // preparation step closes the device again and returns that step's status.
  LinkStatus Open() override;
  LinkStatus Reset() override;
  LinkStatus Close() override;
  LinkStatus Transact(const uint8_t* send, uint32_t sendLength, uint8_t* receive,
                      uint32_t receiveLength) override;
  LinkStatus ReadUserArea(uint8_t* record) override;

 private:
  const DriverEntryPoints& Ft() const { return library_->Entry(); }

  std::shared_ptr<const DriverLibrary> library_;
  std::string serial_;
  LinkTimeouts timeouts_;
  FtHandle handle_ = nullptr;  // while open
};

}  // namespace zel
