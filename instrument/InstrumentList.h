#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "instrument/DriverLibrary.h"
#include "instrument/LinkStatus.h"

namespace zel {

// "QDM-359" and its terminating zero: a device is an instrument only when its description is
// exactly these 8 bytes.
inline constexpr char kModelDescription[8] = "QDM-359";
inline constexpr uint32_t kDescriptionBytes = 64;
// A serial-number slot holds up to 9 characters and the terminating zero.
inline constexpr uint32_t kSerialSlotBytes = 10;

// One line of the instrument selection: a QDM-359 this computer has seen or sees now.
struct InstrumentEntry {
  std::string serial;
  std::string name;  // the display name the user gave it; may be empty
  bool connected = false;

  bool operator==(const InstrumentEntry&) const = default;
};

inline constexpr std::size_t kMaxInstrumentEntries = 256;
// How many serial numbers one enumeration asks the driver for.
inline constexpr uint32_t kInstrumentListSlots = 127;

// Fills the slots (each kSerialSlotBytes long, the array ended by a null pointer) with the
// serial numbers of the instruments attached through `driver`, in the driver's order; `count`
// receives how many were filled. A device whose serial number cannot be read, or is longer
// than 9 characters and so cannot fit a slot, is skipped. Without a loaded driver nothing is
// found.
LinkStatus ListInstruments(const DriverLibrary& driver, char* const* slots, uint32_t* count);

// The serial numbers of the attached instruments, in the driver's order; empty when the
// enumeration fails.
std::vector<std::string> AttachedInstrumentSerials(const DriverLibrary& driver);

// Marks the entries whose serial number (byte for byte) is attached and appends, in the
// driver's order, the attached ones not listed yet. The list never grows past
// kMaxInstrumentEntries, and a full list is not enumerated at all.
void AddAttachedInstruments(const DriverLibrary& driver, std::vector<InstrumentEntry>& list);

// "[name] ", or "[serial] " for an entry without a display name.
std::string InstrumentTag(const InstrumentEntry& entry);

}  // namespace zel
