#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zel {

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

// The serial numbers of the attached instruments, in the driver's order; empty when the
// enumeration fails.
std::vector<std::string> AttachedInstrumentSerials();

// Marks the entries whose serial number (byte for byte) is attached and appends, in the
// driver's order, the attached ones not listed yet. The list never grows past
// kMaxInstrumentEntries, and a full list is not enumerated at all.
void AddAttachedInstruments(std::vector<InstrumentEntry>& list);

// "[name] ", or "[serial] " for an entry without a display name.
std::string InstrumentTag(const InstrumentEntry& entry);

}  // namespace zel
