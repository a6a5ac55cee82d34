/*
 * Keeps the instruments seen on this computer in numbered profile sections and renumbers them on
 * every read, so the numbering stays free of gaps. Writing lays the list out again from section 1
 * upward.
 */
#include "instrument/RememberedInstruments.h"

#include <string>

namespace zel {
namespace {

constexpr const char* kSerialKey = "SerialNo";
constexpr const char* kNameKey = "Description";

std::string Section(std::size_t number) {
  return "QDM-359.Device" + std::to_string(number);
}

void WriteEntry(IniFile& profile, std::size_t number, const InstrumentEntry& entry) {
  profile.WriteString(Section(number), kSerialKey, entry.serial);
  profile.WriteString(Section(number), kNameKey, entry.name);
}

}  // namespace

std::vector<InstrumentEntry> ReadRememberedInstruments(IniFile& profile) {
  std::vector<InstrumentEntry> list;
  // One locked read-modify-write: a copy starting at the same moment sees the sections before
  // or after the compaction, never half of it.
  profile.Update([&] {
    list.clear();
    for (std::size_t i = 1; i <= kMaxInstrumentEntries; ++i) {
      InstrumentEntry entry{profile.ReadString(Section(i), kSerialKey),
                            profile.ReadString(Section(i), kNameKey), false};
      // Each section is deleted before the non-empty ones are rewritten. An entry is written at
      // list.size(), which is never above i, so it only lands on sections already read. For
      // example, entries in sections 2 and 4 move to sections 1 and 2.
      profile.DeleteSection(Section(i));
      if (entry.serial.empty()) continue;
      list.push_back(entry);
      WriteEntry(profile, list.size(), entry);
    }
  });
  return list;
}

void WriteRememberedInstruments(IniFile& profile, const std::vector<InstrumentEntry>& list) {
  profile.Update([&] {
    // Only sections 1 to list.size() are written; sections above that are left as they are.
    for (std::size_t i = 0; i < list.size(); ++i) WriteEntry(profile, i + 1, list[i]);
  });
}

}  // namespace zel
