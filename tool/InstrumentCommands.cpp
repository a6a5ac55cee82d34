// Commands that talk to the QDM-359 through the same link, protocol and output session as
// the output window.
#include <array>
#include <cstdio>

#include "app/ProfileLocation.h"
#include "app/Startup.h"
#include "instrument/Calibration.h"
#include "instrument/DriverChoice.h"
#include "instrument/DriverLibrary.h"
#include "instrument/DriverLink.h"
#include "instrument/InstrumentList.h"
#include "instrument/OpenFailureText.h"
#include "instrument/OutputSession.h"
#include "instrument/ProgramDriver.h"
#include "model/NumericText.h"
#include "tool/Json.h"
#include "tool/ToolCommand.h"
#include "tool/ToolDocument.h"
#include "tool/ToolFile.h"

namespace zel {

namespace {

// Shared by every command that opens one instrument; an absent --serial reaches the link as an
// empty string.
const OptionSpec kSerialOption = {"--serial", "S",
                                  "the instrument with this USB serial number (default: the "
                                  "first attached QDM-359)"};

std::string LinkCode(LinkStatus status) {
  // The bare status code, for messages that name no step.
  return " (link status " + CountToText(status.Code()) + ")";
}

// "(step: transfer, link status 21)": where a run stopped and what the link said.
std::string Step(const char* step, LinkStatus status) {
  return " (step: " + std::string(step) + ", link status " + CountToText(status.Code()) + ")";
}

// The driver the command's links were opened through, to ask why an open failed.
std::weak_ptr<const DriverLibrary> boundDriver;

// "; why" when the driver says why its last open failed.
std::string WhyNotOpened() {
  // lock() gives null once the driver is gone, and then no reason is added.
  const std::shared_ptr<const DriverLibrary> driver = boundDriver.lock();
  const std::string why = driver ? OpenFailureText(*driver) : std::string();
  // A reason, when there is one, starts on a line of its own after the message.
  return why.empty() ? why : "\n" + why;
}

// The driver library every link of the command is opened through; null (after saying so)
// when it cannot be loaded.
std::shared_ptr<DriverLibrary> LoadDriver() {
  // With the bridge's own USB ids from the program's settings, as the window uses them.
  const ProfileLocation profile = LocateProfile(ExecutablePath(), ConfigEnvironment::FromProcess());
  std::shared_ptr<DriverLibrary> driver =
      LoadProgramDriver(IniFile(profile.path), ExecutablePath());
  // Binding here lets WhyNotOpened ask this driver about any open made through it.
  boundDriver = driver;
  if (driver->Loaded()) return driver;
  // The message names where the library came from: the environment variable when it is set and
  // non-empty, else the Driver= entry of the program's settings.
  const char* named = std::getenv(kDeviceLibraryVariable);
  const bool byVariable = named != nullptr && *named != '\0';
  Refuse("the driver library cannot be loaded (" + driver->Status().file + ", named by " +
         (byVariable ? kDeviceLibraryVariable : "Driver= in [QDM-359] of ZEL.INI") + ")");
  // Refuse has already printed, so callers only turn the null into kExitFailure.
  return nullptr;
}

// The output session of a command with the instrument of --serial (default: the first
// attached), or none (after saying so) without a driver library.
std::unique_ptr<OutputSession> SessionOf(const ParsedOptions& o) {
  std::shared_ptr<DriverLibrary> driver = LoadDriver();
  if (!driver) return nullptr;
  // The driver's shared pointer is moved into the link, which the session takes ownership of.
  return std::make_unique<OutputSession>(
      std::make_unique<DriverLink>(std::move(driver), o.Value("--serial").value_or("")));
}

// A poll, as the output window runs it; false (after saying so) when the instrument is lost.
bool PollOrRefuse(OutputSession& session, PollReport& report) {
  report = session.Poll(true);
  // Only a lost instrument fails here; Fault, NotSet, Ready and Running all pass to the caller,
  // which judges them.
  if (report.state != InstrumentState::NotConnected) return true;
  Refuse(std::string(OutputStatusText(OutputStatus::NotConnected)) +
         Step("poll", report.linkStatus));
  return false;
}

// A command step failed: one more poll tells whether the instrument is lost ("QDM-359 未接続")
// or still answers, and then what it reports, so the message never guesses at its state.
int StepFailed(OutputSession& session, const std::string& message, const char* step,
               LinkStatus status) {
  // This second poll only classifies the failure; the link status in the message is still the
  // failed step's, not the poll's.
  const PollReport after = session.Poll(true);
  if (after.state == InstrumentState::NotConnected)
    return Refuse(std::string(OutputStatusText(OutputStatus::NotConnected)) + Step(step, status));
  return Refuse(message + Step(step, status) + "; the instrument now reports " +
                std::string(OutputStatusText(after.statusKind)));
}

// Opens the chosen instrument and polls it once, as the output window does when it opens.
bool Connect(OutputSession& session, const std::string& serial, PollReport& report) {
  // An open failure names the serial when one was given and adds the driver's own reason if it has
  // one.
  if (LinkStatus status = session.Open(); !status.Ok()) {
    Refuse(std::string(OutputStatusText(OutputStatus::NotConnected)) +
           (serial.empty() ? "" : " (serial " + serial + ")") + Step("open", status) +
           WhyNotOpened());
    return false;
  }
  // The settings are read as the poll reads them, so a failure here loses the instrument too.
  if (LinkStatus status = session.ReadDeviceSettings(); !status.Ok()) {
    // The link is closed before refusing, since the open above succeeded.
    session.Close();
    Refuse(std::string(OutputStatusText(OutputStatus::NotConnected)) + Step("poll", status));
    return false;
  }
  // A successful connect leaves this first poll's report for the command to decide on.
  return PollOrRefuse(session, report);
}

std::string SerialOf(const ParsedOptions& o) {
  return o.Value("--serial").value_or("");
}

// Ends a command with the status line of a last poll; an instrument lost by then is a failure.
int PrintStatusLine(OutputSession& session) {
  PollReport report;
  // A failed last poll has already been refused, so this returns kExitFailure directly.
  if (!PollOrRefuse(session, report)) return kExitFailure;
  Print(std::string(OutputStatusText(report.statusKind)) + "\n");
  return kExitOk;
}

const char* StateName(InstrumentState state) {
  // The lower-case names are the state values of status --json and the state line of its text
  // output.
  switch (state) {
    case InstrumentState::NotConnected:
      return "not-connected";
    case InstrumentState::NotSet:
      return "not-set";
    case InstrumentState::Ready:
      return "ready";
    case InstrumentState::Running:
      return "running";
    case InstrumentState::Fault:
      return "fault";
  }
  // Reached only for a value outside the five enumerators.
  return "";
}

// The 52 bytes of the user area as the bound driver reads them, and what they calibrate: for
// checking once on a real instrument that both drivers read the same bytes.
int RunCalibration(const ParsedOptions& o) {
  std::shared_ptr<DriverLibrary> driver;
  if (const auto name = o.Value("--driver")) {
    // Any name but the two known ones maps to kAuto, and the check below then refuses it unless it
    // was literally "auto".
    const DriverChoice choice = *name == "ftd2xx"    ? DriverChoice::kFtd2xx
                                : *name == "libftdi" ? DriverChoice::kLibftdi
                                                     : DriverChoice::kAuto;
    if (choice == DriverChoice::kAuto && *name != "auto")
      throw UsageError("--driver takes auto, ftd2xx or libftdi");
    // --driver bypasses the program's settings and loads the chosen library directly; its load
    // failure is reported without the source text that LoadDriver adds.
    driver = LoadChosenDriver(choice, ExecutablePath());
    if (!driver->Loaded())
      return Refuse("the driver library cannot be loaded (" + driver->Status().file + ")");
  } else {
    // Without --driver, LoadDriver has printed any failure itself.
    driver = LoadDriver();
    if (!driver) return kExitFailure;
  }
  DriverLink link(driver, o.Value("--serial").value_or(""));
  // Bound before the open so that WhyNotOpened can ask this driver, also when --driver chose it.
  boundDriver = driver;
  if (LinkStatus status = link.Open(); !status.Ok())
    return Refuse("the instrument cannot be opened" + LinkCode(status) + WhyNotOpened());
  // Value-initialised to zeros before the read.
  CalibrationRecord::Bytes record = {};
  if (LinkStatus status = link.ReadUserArea(record.data()); !status.Ok())
    return Refuse("the user area cannot be read" + LinkCode(status));
  std::string text = "driver: " + DriverName(driver->Status()) + "\nuser area:";
  char hex[4];
  // Sixteen bytes per row, each row started by a newline, so the 52 bytes print as rows of 16, 16,
  // 16 and 4.
  for (std::size_t i = 0; i < record.size(); ++i) {
    // hex holds two digits and the terminating NUL, which %02X of a byte value fits.
    std::snprintf(hex, sizeof hex, "%02X", record[i]);
    text += (i % 16 == 0 ? "\n" : " ") + std::string(hex);
  }
  CalibrationLine line0, line1;
  // A refused record still prints the bytes above, followed by the refusal's link code.
  if (LinkStatus status = CalibrationLines(record, line0, line1); !status.Ok()) {
    text += "\nrecord refused" + LinkCode(status) + "\n";
  } else {
    char lines[160];
    // %.9g prints each gain and offset with nine significant digits; line0 belongs to the -5..5 V
    // range and line1 to 0..10 V.
    std::snprintf(lines, sizeof lines,
                  "\nrange -5..5 V: gain %.9g offset %.9g\nrange 0..10 V: gain %.9g offset %.9g\n",
                  line0.gain, line0.offset, line1.gain, line1.offset);
    text += lines;
  }
  Print(text);
  return kExitOk;
}

int RunDevices(const ParsedOptions& o) {
  const std::shared_ptr<DriverLibrary> driver = LoadDriver();
  if (!driver) return kExitFailure;
  // As many slots as the instrument selection offers.
  constexpr std::size_t kSlots = 127;
  std::array<std::array<char, kSerialSlotBytes>, kSlots> storage{};
  // One pointer more than there are slots, left null by the {} initialiser, so the list handed to
  // ListInstruments ends in a null pointer.
  std::array<char*, kSlots + 1> slots{};
  // Each slot points at its own zeroed buffer of kSerialSlotBytes, which holds one serial.
  for (std::size_t i = 0; i < kSlots; ++i) slots[i] = storage[i].data();
  uint32_t count = 0;
  if (LinkStatus status = ListInstruments(*driver, slots.data(), &count); !status.Ok())
    return Refuse("the attached instruments cannot be listed" + LinkCode(status));
  std::string text;
  std::string serials;
  std::string devices;
  // storage[i] is read directly because slots[i] points at it.
  for (uint32_t i = 0; i < count; ++i) {
    text += std::string(storage[i].data()) + "\n";
    // The comma is left off the first item so the arrays stay valid JSON; with no instruments both
    // arrays are empty and the text output is empty.
    serials += (i ? "," : "") + JsonString(storage[i].data());
    // Only a bridge describing itself as the instrument is listed, so that is its description.
    JsonObject device;
    device.Add("serial", JsonString(storage[i].data()))
        .Add("description", JsonString(kModelDescription));
    devices += (i ? "," : "") + device.Text();
  }
  // The outer JSON object is joined by hand around the two lists, with the driver's name last.
  Print(o.Has("--json") ? "{\"instruments\":[" + serials + "],\"devices\":[" + devices +
                              "],\"driver\":" + JsonString(DriverName(driver->Status())) + "}\n"
                        : text);
  return kExitOk;
}

int RunStatus(const ParsedOptions& o) {
  const std::unique_ptr<OutputSession> opened = SessionOf(o);
  if (!opened) return kExitFailure;
  OutputSession& session = *opened;
  PollReport report;
  if (!Connect(session, SerialOf(o), report)) return kExitFailure;
  // Settings are shown only when the session knows them; otherwise the JSON carries null and the
  // text leaves the settings lines out.
  const bool known = session.DeviceSettingsKnown();
  const OutputSettings& s = session.DeviceSettings();
  if (o.Has("--json")) {
    JsonObject status;
    status.Add("state", JsonString(StateName(report.state)))
        .Add("statusText", JsonString(OutputStatusText(report.statusKind)))
        .Add("running", JsonBool(report.status.running))
        .Add("dataValid", JsonBool(report.status.dataValid))
        .Add("firmwareVersion", JsonNumber(int64_t{report.firmwareVersion}))
        .Add("portIn", JsonBool(report.status.portIn))
        .Add("portOut", JsonBool(report.status.portOut))
        .Add("settings", known ? OutputSettingsJson(s) : "null");
    Print(status.Text() + "\n");
    return kExitOk;
  }
  std::string text = "status:           " + std::string(OutputStatusText(report.statusKind)) + "\n";
  text += "state:            " + std::string(StateName(report.state)) + "\n";
  // A firmware version of 0 reads "not reported".
  text += "firmware:         " +
          (report.firmwareVersion ? FirmwareText(report.firmwareVersion) : "not reported") + "\n";
  text += "P-IN:             " + std::string(report.status.portIn ? "on" : "off") + "\n";
  text += "P-OUT:            " + std::string(report.status.portOut ? "on" : "off") + "\n";
  if (known) {
    // Each setting is a flag read as zero or nonzero: nonzero outputMode is repeat, startControl
    // external trigger, triggerPolarity falling edge and outputRange 0 V ... +10 V.
    text += "output mode:      " + std::string(s.outputMode ? "repeat" : "continuous") + "\n";
    text += "repeat count:     " + CountToText(s.repeatCount) + "\n";
    text +=
        "start control:    " + std::string(s.startControl ? "external trigger" : "remote") + "\n";
    text += "trigger polarity: " + std::string(s.triggerPolarity ? "falling edge" : "rising edge") +
            "\n";
    text += "output range:     " + std::string(s.outputRange ? "0 V ... +10 V" : "-5 V ... +5 V") +
            "\n";
  }
  Print(text);
  return kExitOk;
}

// Start as the output window's button offers it: only a ready instrument under remote control.
int StartOutput(OutputSession& session, const PollReport& report) {
  // NotConnected never arrives here, because Connect and PollOrRefuse refuse it; Ready falls to
  // the default and goes on to the control check.
  switch (report.state) {
    case InstrumentState::Running:
      // Starting a running output is not an error: the command still succeeds.
      Note("the output is running already");
      return kExitOk;
    case InstrumentState::NotSet:
      return Refuse(std::string(OutputStatusText(OutputStatus::NotSet)) +
                    ": the instrument holds no waveform (zeltool upload)");
    case InstrumentState::Fault:
      return Refuse(std::string(OutputStatusText(OutputStatus::Fault)) +
                    ": stop it first (zeltool stop)");
    default:
      break;
  }
  // The start label tells remote control from external-trigger control; only remote control is
  // started from here.
  if (!report.buttons.startLabelIsStart)
    return Refuse("the instrument is under external trigger control and starts on its edge");
  if (LinkStatus status = session.Start(); !status.Ok())
    return StepFailed(session, "スタートできませんでした。", "start", status);
  return kExitOk;
}

int RunStart(const ParsedOptions& o) {
  const std::unique_ptr<OutputSession> opened = SessionOf(o);
  if (!opened) return kExitFailure;
  OutputSession& session = *opened;
  PollReport report;
  if (!Connect(session, SerialOf(o), report)) return kExitFailure;
  if (const int result = StartOutput(session, report); result != kExitOk) return result;
  // On success the command ends with a fresh status line; a failure's exit code is returned
  // unchanged.
  return PrintStatusLine(session);
}

int RunStop(const ParsedOptions& o) {
  const std::unique_ptr<OutputSession> opened = SessionOf(o);
  if (!opened) return kExitFailure;
  OutputSession& session = *opened;
  PollReport report;
  if (!Connect(session, SerialOf(o), report)) return kExitFailure;
  // Stop is sent whatever state the first poll reported.
  if (LinkStatus status = session.Stop(); !status.Ok())
    return StepFailed(session, "ストップできませんでした。", "stop", status);
  return PrintStatusLine(session);
}

int RunPortOut(const ParsedOptions& o) {
  const std::string level = o.Positionals()[0];
  // The level is checked before any driver is loaded, so a bad argument touches no instrument.
  if (level != "on" && level != "off") throw UsageError("P-OUT is switched on or off");
  const std::unique_ptr<OutputSession> opened = SessionOf(o);
  if (!opened) return kExitFailure;
  OutputSession& session = *opened;
  PollReport report;
  if (!Connect(session, SerialOf(o), report)) return kExitFailure;
  if (LinkStatus status = session.WritePortOut(level == "on"); !status.Ok())
    return StepFailed(session, "ポート出力できませんでした。", "P-OUT", status);
  // Unlike start and stop, no status line is printed after switching P-OUT.
  return kExitOk;
}

int RunUpload(const ParsedOptions& o) {
  const std::string path = o.Positionals()[0];
  ToolFile source(path);
  const FileResult& loaded = source.Loaded();
  WaveformSession& file = source.Session();
  if (!loaded.ok) return Refuse(path + ": " + loaded.message);
  if (!loaded.notice.empty()) Note(path + ": " + loaded.notice);
  const CTAMDoc& doc = file.Doc();
  // The settings come from the file and are checked before any driver loads; outputMode 1 is the
  // repeat mode, in which a count of 0 or 257 is refused.
  const OutputSettings& settings = doc.OutputSettings();
  // The repeat count is checked only when it is used, as the output window checks its entry.
  if (settings.outputMode == 1 && (settings.repeatCount < 1 || settings.repeatCount > 256))
    return Refuse("繰り返し回数が不正です。");

  const std::unique_ptr<OutputSession> opened = SessionOf(o);
  if (!opened) return kExitFailure;
  OutputSession& session = *opened;
  PollReport report;
  if (!Connect(session, SerialOf(o), report)) return kExitFailure;
  // The connect poll's state decides: a running output is refused before any buffer is allocated
  // or data is sent.
  if (report.state == InstrumentState::Running)
    return Refuse(std::string(OutputStatusText(OutputStatus::Running)) +
                  ": stop the output before a transfer (zeltool stop)");
  if (!session.AllocateCodeBuffer()) return Refuse("波形出力のためのメモリが確保できませんでした");
  // Range 1 is 0 V ... +10 V and any other value -5 V ... +5 V, matching the text of the clipping
  // note.
  const uint8_t range = settings.outputRange;
  // Clipped samples are only noted; the transfer still goes ahead.
  if (const uint32_t outside = CountOutsideOutputRange(doc.Samples(), doc.SampleCount(), range))
    Note(CountToText(outside) + " of " + CountToText(doc.SampleCount()) + " samples lie outside " +
         (range == 1 ? "0 V ... +10 V" : "-5 V ... +5 V") + " and are sent clipped to its ends");
  // Transfer takes the sample count, the sampling time as SamplingTime100 gives it, the samples
  // and the file's settings, with TransferProgress() for its progress.
  if (LinkStatus status = session.Transfer(doc.SampleCount(), doc.SamplingTime100(), doc.Samples(),
                                           settings, TransferProgress());
      !status.Ok()) {
    return StepFailed(session, "データ設定できませんでした。", "transfer", status);
  }
  if (o.Has("--start")) {
    // Polled again because the transfer changed what the instrument holds, so the report from the
    // connect is stale by now.
    if (!PollOrRefuse(session, report)) return kExitFailure;
    // A ready instrument under external trigger is left to its edge with a note and still
    // succeeds, whereas the start command refuses that case.
    if (report.state == InstrumentState::Ready && !report.buttons.startLabelIsStart) {
      Note("the instrument starts on its external trigger");
    } else if (const int result = StartOutput(session, report); result != kExitOk) {
      return result;
    }
  }
  // With or without --start, the upload ends with the status line of a last poll.
  return PrintStatusLine(session);
}

}  // namespace

// Looks up the driver as LoadDriver does but neither binds it nor refuses: the line says which
// driver loaded or which file could not be loaded.
std::string DriverLine() {
  const ProfileLocation profile = LocateProfile(ExecutablePath(), ConfigEnvironment::FromProcess());
  const std::shared_ptr<DriverLibrary> driver =
      LoadProgramDriver(IniFile(profile.path), ExecutablePath());
  if (driver->Loaded()) return "driver: " + DriverName(driver->Status());
  return "driver: none (" + driver->Status().file + " cannot be loaded)";
}

std::vector<ToolCommand> InstrumentCommands() {
  // Appended to the help of devices, calibration and upload, naming the library that the settings
  // or the environment variable pick.
  const std::string library =
      std::string(
          "The driver library is the one Driver= in section [QDM-359] of ZEL.INI\n"
          "chooses (auto: ") +
      kDeviceLibraryName + " when it loads, else " + kOwnDriverLibraryName +
      " over libftdi1),\nor the file named by " + kDeviceLibraryVariable +
      " (the simulated QDM-359, for instance).";
  return {
      {"devices",
       "[--json]",
       "list the serial numbers of the attached QDM-359s",
       "Lists the USB serial numbers of the attached QDM-359s, one per line, in the driver's\n"
       "order (up to 127, as the instrument selection does). " +
           library,
       {{"--json", "",
         "print {\"instruments\": [serial, ...], \"devices\": [{\"serial\", \"description\"}, "
         "...], "
         "\"driver\": library}"}},
       0,
       0,
       RunDevices},
      {"calibration",
       "[--serial S] [--driver auto|ftd2xx|libftdi]",
       "show the calibration record in the instrument's user area",
       "Reads the 52-byte calibration record from the EEPROM user area of the instrument's\n"
       "USB bridge and prints the driver that read it, the bytes in hex and the calibration\n"
       "line of each output range (or why the record is refused). Run it once with each\n"
       "driver (--driver ftd2xx, --driver libftdi) to see that both read the same bytes. " +
           library,
       {kSerialOption, {"--driver", "NAME", "read through this driver instead of ZEL.INI's"}},
       0,
       0,
       RunCalibration},
      {"upload",
       "FILE.zel [--serial S] [--start]",
       "transfer a waveform with its output settings and range",
       "Transfers the file's samples to the instrument with the file's output settings and\n"
       "output range, exactly as the output window's \"データ転送\" does (clear data valid,\n"
       "settings, calibration of the range, lengths, zero code, samples, data valid). A\n"
       "running instrument is refused, as the window disables the transfer. With --start the\n"
       "output is started afterwards when the instrument is under remote control. Prints the\n"
       "status line. Samples outside the output range are sent clipped to its ends; a note\n"
       "says how many. A failure names its step (open, poll, transfer, start) and exits 1;\n"
       "an instrument lost on the way is reported as \"QDM-359 未接続\". " +
           library,
       {kSerialOption, {"--start", "", "start the output after the transfer"}},
       1,
       1,
       RunUpload},
      {"start",
       "[--serial S]",
       "start the output of a ready instrument",
       "Starts the output, as \"スタート\" does: only an instrument that holds a waveform and\n"
       "is under remote control is started (one under external trigger starts on its edge).\n"
       "A running instrument is left running. Prints the status line.",
       {kSerialOption},
       0,
       0,
       RunStart},
      {"stop",
       "[--serial S]",
       "stop the output",
       "Stops the output, as \"ストップ\" does, and prints the status line.",
       {kSerialOption},
       0,
       0,
       RunStop},
      {"status",
       "[--serial S] [--json]",
       "show the instrument's state and settings",
       "Polls the instrument once, as the output window does ten times a second: the status\n"
       "line, P-IN, P-OUT, the firmware version and, while it holds a waveform, the output\n"
       "settings it holds. An instrument that cannot be reached is a failure (exit 1).",
       {kSerialOption, {"--json", "", "print one JSON object"}},
       0,
       0,
       RunStatus},
      {"pout",
       "on|off [--serial S]",
       "switch the digital output line P-OUT",
       "Switches the P-OUT line of the instrument on or off.",
       {kSerialOption},
       1,
       1,
       RunPortOut},
  };
}

}  // namespace zel
