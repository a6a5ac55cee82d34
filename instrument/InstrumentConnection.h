#pragma once

#include <cstdint>

#include "instrument/InstrumentLink.h"

namespace zel {

// The instrument an output session works with, chosen by the session's owner: it can be
// opened (again, after it was lost), talked to while open, and closed. The program hands over
// a DriverConnection; tests may hand over an in-process fake.
class InstrumentConnection : public InstrumentLink {
 public:
  // Opens the instrument; a link status code.
  virtual uint32_t Open() = 0;
  // Resets an open instrument and purges both its buffers: whatever it had half received is
  // dropped. A link status code.
  virtual uint32_t Reset() = 0;
  // Closes an instrument that Open() opened.
  virtual void Close() = 0;
};

}  // namespace zel
