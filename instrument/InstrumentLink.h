#pragma once

#include <cstdint>

#include "instrument/LinkStatus.h"

namespace zel {

// A link to one QDM-359: it can be opened (again, after it was lost), talked to while open,
// reset and closed, knowing nothing of what the bytes mean. The program opens DriverLinks over
// its driver library; tests may put any byte-stream fake behind it.
class InstrumentLink {
 public:
  virtual ~InstrumentLink() = default;
  // Opens and prepares the instrument.
  virtual LinkStatus Open() = 0;
  // Resets an open instrument and purges both its buffers: whatever it had half received is
  // dropped.
  virtual LinkStatus Reset() = 0;
  // Closes an instrument that Open() opened.
  virtual LinkStatus Close() = 0;
  // Writes `sendLength` bytes, then reads exactly `receiveLength` bytes. Either half is left
  // out with a null buffer or a length of 0.
  virtual LinkStatus Transact(const uint8_t* send, uint32_t sendLength, uint8_t* receive,
                              uint32_t receiveLength) = 0;
  // Reads the 52-byte EEPROM user area of the USB bridge.
  virtual LinkStatus ReadUserArea(uint8_t* record) = 0;
};

}  // namespace zel
