#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "instrument/DeviceCommands.h"
#include "instrument/InstrumentLink.h"
#include "instrument/LinkStatus.h"
#include "instrument/Qdm359Protocol.h"
#include "model/OutputSettings.h"

namespace zel {

// The status kinds the output window shows in its status line.
enum class OutputStatus {
  None,
  Communicating,
  NotConnected,
  NotSet,
  Ready,
  Running,
  Transferring,
  ClockError,
  Fault,
};

// "QDM-359 レディ" and its siblings (UTF-8); empty for None and unknown kinds.
std::string_view OutputStatusText(OutputStatus kind);
// "レンジ：-5V～+5V" for range 0, "レンジ：0V～+10V" for range 1, empty otherwise.
std::string_view OutputRangeText(uint8_t range);
// "Ver.3" for a reported firmware version, empty for 0 (not reported).
std::string FirmwareText(uint8_t version);
// How many of the samples lie outside the voltages of output range 0 (-5 V ... +5 V) or 1
// (0 V ... +10 V); the transfer sends them clipped to the range's ends. NaN samples, sent as
// 0 V, are not counted.
uint32_t CountOutsideOutputRange(const double* samples, uint32_t count, uint8_t range);

// What the instrument is doing, as one poll sees it.
enum class InstrumentState { NotConnected, NotSet, Ready, Running, Fault };

// The four flags the output window applies to its transfer and start/stop buttons and its
// P-OUT box.
struct OutputButtons {
  bool startLabelIsStart = true;  // "スタート" when set, "ストップ" when clear
  bool transferEnabled = false;
  bool startEnabled = false;
  bool portOutEnabled = false;

  bool operator==(const OutputButtons&) const = default;
};

// A command is under way: transfer, start/stop and P-OUT are disabled until the next poll
// recomputes them; the start label is kept.
OutputButtons WhileCommandRuns(OutputButtons shown);

// The outcome of one poll.
struct PollReport {
  InstrumentState state = InstrumentState::NotConnected;
  OutputStatus statusKind = OutputStatus::NotConnected;
  uint8_t firmwareVersion = 0;  // 0 while not connected
  LinkStatus linkStatus;        // while not connected: why (the failed open or read)
  DeviceStatus status;          // the status word's fields; all clear while not connected
  // Set once after every (re)connection: the level the P-OUT box should take from the
  // instrument. Later polls leave the box to the user.
  std::optional<bool> portOutToShow;
  // The instrument's settings as shown beside the radio buttons must be drawn again.
  bool deviceSettingsChanged = false;
  // What the window shows after this poll, so that it needs nothing else from the session.
  OutputButtons buttons;
  bool deviceSettingsKnown = false;
  OutputSettings deviceSettings;
};

// The output window's conversation with one QDM-359, without the window: opening the chosen
// instrument, polling its state, transferring a waveform with its output settings, start, stop and
// P-OUT. It keeps the connection, the settings last read from the instrument and the button state
// the window shows, and reopens a lost instrument on the next poll. Every instrument operation
// returns a link status; nothing here shows a message. The owner hands over the link to the
// chosen instrument (a DriverLink in the program).
class OutputSession {
 public:
  // The settings an instrument is shown with while they are unknown.
  static OutputSettings UnknownSettings();

  explicit OutputSession(std::unique_ptr<InstrumentLink> link);
  ~OutputSession();
  OutputSession(const OutputSession&) = delete;
  OutputSession& operator=(const OutputSession&) = delete;

  // Takes the buffer of kMaxSampleCodes codes a transfer encodes into; false when the heap
  // refuses it. A transfer before this fails with LinkNothingToDo.
  bool AllocateCodeBuffer();

  // Opens and prepares the instrument unless it is open already.
  LinkStatus Open();
  void Close();
  bool IsOpen() const { return open_; }

  // Reads the instrument's output settings once after opening; on failure they count as
  // unknown.
  LinkStatus ReadDeviceSettings();
  bool DeviceSettingsKnown() const { return settingsKnown_; }
  // The settings the instrument holds (UnknownSettings() while not known).
  const OutputSettings& DeviceSettings() const { return deviceSettings_; }

  // One poll: reopens a closed instrument, reads its status and settings, classifies its
  // state and recomputes the buttons. A failed read closes the instrument.
  PollReport Poll(bool hasWaveform);

  // Sends a waveform: `samplingTime100` in 100 ns units, the settings with their range;
  // `progress` watches the sample block. A block that `progress` ends leaves the link
  // half-used, so the device is then reset, which drops what it has half received, and
  // closed; the next poll opens it afresh.
  LinkStatus Transfer(uint32_t sampleCount, uint32_t samplingTime100, const double* samples,
                      const OutputSettings& settings, const BlockProgress& progress = {});
  // The last transfer was ended part way by its `progress`.
  bool TransferEnded() const { return transferEnded_; }
  LinkStatus Start();
  LinkStatus Stop();
  LinkStatus WritePortOut(bool on);

  const OutputButtons& Buttons() const { return buttons_; }

 private:
  // Not connected (`status` says why): everything disabled, the settings forgotten.
  PollReport Disconnected(LinkStatus status);
  PollReport& Shown(PollReport& report) const;

  std::unique_ptr<InstrumentLink> link_;
  bool open_ = false;
  bool settingsKnown_ = false;
  OutputSettings deviceSettings_;
  bool portOutSynced_ = false;
  bool transferEnded_ = false;
  OutputButtons buttons_;
  // Each transfer writes the codes it sends first, so the buffer is never cleared.
  std::unique_ptr<uint16_t[]> codeBuffer_;
};

}  // namespace zel
