#pragma once

#include <cstdint>

#include "instrument/DriverApi.h"

namespace zel {

// The thin layer between the instrument protocol and the driver: it lists, opens, prepares and
// closes QDM-359s and moves bytes, knowing nothing of their meaning. Every operation returns a
// link status code: 0, a non-zero driver status passed on unchanged, or one of the link's own
// codes below. All calls go through the process-wide binding (DeviceLibrary.h).
using DeviceHandle = FtHandle;

inline constexpr uint32_t LinkOk = 0;
inline constexpr uint32_t LinkNothingToDo = 19;    // neither bytes to send nor to receive
inline constexpr uint32_t LinkBadUserArea = 20;    // user area not 52 bytes, or record refused
inline constexpr uint32_t LinkShortTransfer = 21;  // short write/read, or a reply without echo

// "QDM-359" and its terminating zero: a device is an instrument only when its description is
// exactly these 8 bytes.
inline constexpr char kModelDescription[8] = "QDM-359";
inline constexpr uint32_t kDescriptionBytes = 64;
// A serial-number slot holds up to 9 characters and the terminating zero.
inline constexpr uint32_t kSerialSlotBytes = 10;
inline constexpr uint32_t kUserAreaBytes = 52;
inline constexpr uint32_t kReadTimeoutMs = 1000;
inline constexpr uint32_t kWriteTimeoutMs = 3000;

// Fills the slots (each kSerialSlotBytes long, the array ended by a null pointer) with the
// serial numbers of the attached instruments, in the driver's order; `count` receives how many
// were filled. A device whose serial number cannot be read, or is longer than 9 characters
// and so cannot fit a slot, is skipped.
uint32_t ListInstruments(char* const* slots, uint32_t* count);

// Opens the instrument with this serial number, or the first "QDM-359" when `serial` is null,
// then resets it, purges both buffers and sets the timeouts. A failing preparation step closes
// the device again and returns that step's status.
uint32_t OpenInstrument(const char* serial, DeviceHandle* handle);

uint32_t CloseInstrument(DeviceHandle handle);

// Resets the device and purges both its buffers, as opening does: whatever it had half received
// is dropped.
uint32_t ResetInstrument(DeviceHandle handle);

// Writes `sendLength` bytes, then reads exactly `receiveLength` bytes. Either half is left out
// with a null buffer or a length of 0.
uint32_t Transact(DeviceHandle handle, const uint8_t* send, uint32_t sendLength, uint8_t* receive,
                  uint32_t receiveLength);

// Reads the kUserAreaBytes record from the EEPROM user area of the USB bridge.
uint32_t ReadUserArea(DeviceHandle handle, uint8_t* record);

}  // namespace zel
