#pragma once

#include <string>

#include "instrument/Calibration.h"
#include "instrument/LinkStatus.h"

namespace zel {

// The calibration lines of an instrument (line0 for -5 V … +5 V, line1 for 0 V … +10 V), read
// from its USB bridge's user area as a transfer reads them: through the driver library the
// commands use, the first attached QDM-359 or the one with `serial`. `step` names where a
// failure happened ("driver", "open", "calibration").
struct CalibrationReading {
  LinkStatus status;
  const char* step = "";
  CalibrationLine line0;
  CalibrationLine line1;
};

CalibrationReading ReadInstrumentCalibration(const std::string& serial);

}  // namespace zel
