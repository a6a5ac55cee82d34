#include "instrument/InstrumentList.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "instrument/UsbLink.h"

namespace zel {

std::vector<std::string> AttachedInstrumentSerials() {
  std::vector<std::array<char, kSerialSlotBytes>> storage(kInstrumentListSlots);
  std::vector<char*> slots;
  for (auto& slot : storage) {
    slot.fill('\0');
    slots.push_back(slot.data());
  }
  slots.push_back(nullptr);
  uint32_t count = 0;
  std::vector<std::string> serials;
  if (ListInstruments(slots.data(), &count) != LinkOk) return serials;
  for (uint32_t i = 0; i < count && i < kInstrumentListSlots; ++i) {
    // A slot always ends in a zero inside its bytes; the bound only guards a broken driver.
    serials.emplace_back(storage[i].data(), strnlen(storage[i].data(), kSerialSlotBytes));
  }
  return serials;
}

void AddAttachedInstruments(std::vector<InstrumentEntry>& list) {
  if (list.size() >= kMaxInstrumentEntries) return;
  for (const std::string& serial : AttachedInstrumentSerials()) {
    const auto known = std::find_if(list.begin(), list.end(),
                                    [&](const InstrumentEntry& e) { return e.serial == serial; });
    if (known != list.end())
      known->connected = true;
    else if (list.size() < kMaxInstrumentEntries)
      list.push_back({serial, {}, true});
  }
}

std::string InstrumentTag(const InstrumentEntry& entry) {
  return "[" + (entry.name.empty() ? entry.serial : entry.name) + "] ";
}

}  // namespace zel
