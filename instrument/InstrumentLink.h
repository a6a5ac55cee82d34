#pragma once

#include <cstdint>

namespace zel {

// The two byte-level services the instrument protocol needs from an opened device. The program
// uses DriverLink (an open driver handle); tests may put any byte-stream fake behind it.
class InstrumentLink {
 public:
  virtual ~InstrumentLink() = default;
  // Same contract as the link's Transact: send exactly, then receive exactly; a status code.
  virtual uint32_t Transact(const uint8_t* send, uint32_t sendLength, uint8_t* receive,
                            uint32_t receiveLength) = 0;
  // Reads the 52-byte EEPROM user area; a status code.
  virtual uint32_t ReadUserArea(uint8_t* record) = 0;
};

}  // namespace zel
