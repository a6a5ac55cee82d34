/*
 * Forwards each InstrumentConnection call to the UsbLink function of the same purpose, passing the
 * handle that Open stores. An empty serial goes to OpenInstrument as a null pointer.
 */
#include "instrument/DriverConnection.h"

namespace zel {

uint32_t DriverConnection::Open() {
  return OpenInstrument(serial_.empty() ? nullptr : serial_.c_str(), &handle_);
}

uint32_t DriverConnection::Reset() {
  return ResetInstrument(handle_);
}

void DriverConnection::Close() {
  CloseInstrument(handle_);
}

uint32_t DriverConnection::Transact(const uint8_t* send, uint32_t sendLength, uint8_t* receive,
                                    uint32_t receiveLength) {
  return zel::Transact(handle_, send, sendLength, receive, receiveLength);
}

uint32_t DriverConnection::ReadUserArea(uint8_t* record) {
  return zel::ReadUserArea(handle_, record);
}

}  // namespace zel
