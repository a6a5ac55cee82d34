#pragma once

#include <vector>

#include "base/IniFile.h"
#include "instrument/InstrumentList.h"

namespace zel {

// The instruments this computer has seen, kept in the configuration as sections
// "QDM-359.Device1" … "QDM-359.Device256" with "SerialNo" and "Description". A section
// without a serial number does not count.

// Reads every remembered instrument and compacts the sections: afterwards they are numbered
// from 1 without gaps, in their old order, and sections without a serial number are gone.
std::vector<InstrumentEntry> ReadRememberedInstruments(IniFile& profile);

// Writes the list, in its order, as sections numbered from 1.
void WriteRememberedInstruments(IniFile& profile, const std::vector<InstrumentEntry>& list);

}  // namespace zel
