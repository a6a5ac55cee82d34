/*
 * Loads the default driver library, opens a link to the instrument by serial and reads both
 * calibration lines. `step` is set before each stage, so a failed status names the stage it
 * stopped at. Only a link that opened is closed; a failed Open returns at once.
 */
#include "python/CalibrationRead.h"

#include <memory>

#include "instrument/DeviceCommands.h"
#include "instrument/DriverLibrary.h"
#include "instrument/DriverLink.h"

namespace zel {

CalibrationReading ReadInstrumentCalibration(const std::string& serial) {
  CalibrationReading reading;
  std::shared_ptr<DriverLibrary> driver = DriverLibrary::Load(DefaultDriverLibraryFile());
  if (!driver->Loaded()) {
    reading.step = "driver";
    reading.status = LinkNothingToDo;
    return reading;
  }
  DriverLink link(std::move(driver), serial);
  reading.step = "open";
  reading.status = link.Open();
  if (!reading.status.Ok()) return reading;
  reading.step = "calibration";
  reading.status = DevReadCalibration(link, reading.line0, reading.line1);
  link.Close();
  return reading;
}

}  // namespace zel
