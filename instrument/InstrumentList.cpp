/*
 * Enumerates the QDM-359 instruments the driver sees and merges them into the selection list.
 * ListInstruments asks the driver for the device count, then asks each index for its description
 * and its serial number. It keeps only exact model matches whose serial number fits a slot.
 * AttachedInstrumentSerials supplies the slots and turns them into strings, and
 * AddAttachedInstruments marks or appends list entries from those strings.
 */
#include "instrument/InstrumentList.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace zel {
namespace {

// The by-index listing call takes its index in its pointer-typed first argument, so the number is
// widened to pointer size first.
void* IndexArgument(FtDword index) {
  return reinterpret_cast<void*>(static_cast<intptr_t>(index));
}

}  // namespace

LinkStatus ListInstruments(const DriverLibrary& driver, char* const* slots, uint32_t* count) {
  *count = 0;
  if (!driver.Loaded()) return LinkStatus::Driver(kFtDeviceNotFound);
  const DriverEntryPoints& ft = driver.Entry();
  FtDword devices = 0;
  if (FtStatus status = ft.listDevices(&devices, nullptr, kFtListNumberOnly); status != kFtOk) {
    return LinkStatus::Driver(status);
  }
  uint32_t filled = 0;
  // The loop also stops at the first null slot pointer, so devices beyond the last slot are not
  // listed.
  for (FtDword index = 0; index < devices && slots[filled] != nullptr; ++index) {
    char description[kDescriptionBytes] = {};
    if (ft.listDevices(IndexArgument(index), description, kFtListByIndex | kFtOpenByDescription) !=
        kFtOk) {
      continue;
    }
    if (std::memcmp(description, kModelDescription, sizeof kModelDescription) != 0) continue;
    // The driver does not know the slot's size, so the serial number goes into a buffer as
    // large as the description's and only then, if it fits, into the slot.
    char serial[kDescriptionBytes] = {};
    if (ft.listDevices(IndexArgument(index), serial, kFtListByIndex | kFtOpenBySerialNumber) !=
        kFtOk) {
      continue;
    }
    // A fit is proved only by a zero within the first kSerialSlotBytes. A 9-character serial
    // number has its zero at offset 9 and is copied whole; a 10-character one has none there and
    // is skipped.
    const void* end = std::memchr(serial, '\0', kSerialSlotBytes);
    if (end == nullptr) continue;
    std::memcpy(slots[filled], serial, kSerialSlotBytes);
    ++filled;
  }
  *count = filled;
  return LinkOk;
}

std::vector<std::string> AttachedInstrumentSerials(const DriverLibrary& driver) {
  std::vector<std::array<char, kSerialSlotBytes>> storage(kInstrumentListSlots);
  std::vector<char*> slots;
  for (auto& slot : storage) {
    slot.fill('\0');
    slots.push_back(slot.data());
  }
  // This null pointer ends the slot array for ListInstruments, after 127 real slots.
  slots.push_back(nullptr);
  uint32_t count = 0;
  std::vector<std::string> serials;
  if (!ListInstruments(driver, slots.data(), &count).Ok()) return serials;
  for (uint32_t i = 0; i < count && i < kInstrumentListSlots; ++i) {
    // A slot always ends in a zero inside its bytes; the bound only guards a broken driver.
    serials.emplace_back(storage[i].data(), strnlen(storage[i].data(), kSerialSlotBytes));
  }
  return serials;
}

void AddAttachedInstruments(const DriverLibrary& driver, std::vector<InstrumentEntry>& list) {
  if (list.size() >= kMaxInstrumentEntries) return;
  for (const std::string& serial : AttachedInstrumentSerials(driver)) {
    const auto known = std::find_if(list.begin(), list.end(),
                                    [&](const InstrumentEntry& e) { return e.serial == serial; });
    // A known serial number keeps its name and is only marked connected. With 255 entries and two
    // new serial numbers, the first is appended and the second is dropped.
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
