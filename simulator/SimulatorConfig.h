#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "instrument/Calibration.h"
#include "instrument/DriverApi.h"
#include "simulator/SimulatedQdm359.h"

namespace zel {

// The driver's buffers for a listed serial number and description, terminator included: the
// simulated devices keep within them as real ones do.
inline constexpr std::size_t kSimulatedSerialBytes = 16;
inline constexpr std::size_t kSimulatedDescriptionBytes = 64;

// One USB device on the simulated bus. A device whose description is exactly "QDM-359" has a
// simulated instrument behind it; any other device takes what is written and never answers.
// Call numbers for the short-write/short-read faults count from 1 since the device was opened.
struct SimulatedDeviceSetup {
  std::string description = "QDM-359";
  std::string serial = "QD000001";
  bool attached = true;
  uint8_t firmwareVersion = 1;
  bool portIn = false;
  std::optional<TriggerEdge> trigger;
  CalibrationRecord calibration;  // its checksum is kept as given
  uint32_t userAreaSize = kUserAreaBytes;
  FtStatus openStatus = kFtOk;
  FtStatus resetStatus = kFtOk;
  FtStatus purgeStatus = kFtOk;
  FtStatus timeoutsStatus = kFtOk;
  FtStatus serialStatus = kFtOk;  // listing this device's serial number fails with this status
  uint32_t shortWriteCall = 0;    // this write delivers only half its bytes
  uint32_t shortReadCall = 0;     // this read returns one byte less than asked
  uint16_t vendorId = kDefaultUsbVendorId;    // a bridge with its own ids is listed only after
  uint16_t productId = kDefaultUsbProductId;  // FT_SetVIDPID named them
  // A link that takes time: bytes move at this many per second (0: at once), and every reply
  // arrives this many milliseconds after the frame it answers. With either set, a read also
  // waits out its timeout for a reply that does not come, and a write that cannot finish
  // within its timeout delivers only what the rate allows.
  uint32_t linkRate = 0;
  uint32_t replyDelayMs = 0;
  SimulatedQdm359Faults faults;

  SimulatedDeviceSetup();
  bool IsInstrument() const { return description == "QDM-359"; }
  bool TimedLink() const { return linkRate != 0 || replyDelayMs != 0; }
};

// A healthy instrument's record: both ranges map onto 0 … 4095 slightly off ideal, as a real
// 12-bit instrument's calibration does, with a correct checksum.
CalibrationRecord DefaultCalibrationRecord();

// Reads the simulator's configuration text. Without any [device] section the bus holds one
// healthy QDM-359. Blank lines are skipped, and a '#' at the start of a line or after white
// space starts a comment that runs to the line's end. Lines:
//   [device]                      starts a device, every key below belongs to it
//   serial = QD000001             description = QDM-359          attached = yes|no
//   firmware = 1                  p-in = 0|1                     trigger = none|rising|falling
//   calibration.header = w0 w1 w2 w3 w4
//   calibration.range0 = codeA codeB voltsA voltsB     (the -5 V … +5 V points)
//   calibration.range1 = codeA codeB voltsA voltsB     (the 0 V … +10 V points)
//   checksum = auto|bad           (bad: the correct sum plus one)
//   user-area-size = 52
//   fail-open|fail-reset|fail-purge|fail-timeouts|fail-serial = <driver status>
//   short-write = N   short-read = N   no-echo = N   silent-after = N
//   link-rate = BYTES_PER_SECOND   reply-delay = MS
//   usb-id = VVVV:PPPP            the bridge's vendor and product id, hex (default 0403:6001)
// A serial number longer than 15 bytes or a description longer than 63 is refused.
// Returns false with a message naming the line when something cannot be read.
bool ParseSimulatorConfig(std::string_view text, std::vector<SimulatedDeviceSetup>& devices,
                          std::string& error);

// Reads and parses the configuration file at path. Anything but a readable regular file (a
// folder, a file without read permission, a FIFO) is refused with a message naming why.
bool ReadSimulatorConfigFile(const std::string& path, std::vector<SimulatedDeviceSetup>& devices,
                             std::string& error);

}  // namespace zel
