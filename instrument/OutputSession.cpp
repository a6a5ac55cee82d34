/*
 * Keeps the output window's state for one instrument link and derives what the window shows. Open
 * and Close track whether the link is open. Poll reopens the link when needed, reads status and
 * settings, classifies the state and recomputes the buttons, and Disconnected and Shown fill its
 * report from the kept state. Commands need an open link, and Transfer also needs
 * AllocateCodeBuffer to have run. The free functions turn statuses, ranges and firmware numbers
 * into display text.
 */
#include "instrument/OutputSession.h"

#include <new>

#include "instrument/DeviceCommands.h"
#include "instrument/WaveformTransfer.h"

namespace zel {

std::string_view OutputStatusText(OutputStatus kind) {
  switch (kind) {
    case OutputStatus::Communicating:
      return "QDM-359 通信中";
    case OutputStatus::NotConnected:
      return "QDM-359 未接続";
    case OutputStatus::NotSet:
      return "QDM-359 未設定";
    case OutputStatus::Ready:
      return "QDM-359 レディ";
    case OutputStatus::Running:
      return "QDM-359 動作中";
    case OutputStatus::Transferring:
      return "QDM-359 転送中";
    case OutputStatus::ClockError:
      return "QDM-359 クロック異常";
    case OutputStatus::Fault:
      return "QDM-359 異常";
    default:
      return {};
  }
}

std::string_view OutputRangeText(uint8_t range) {
  switch (range) {
    case 0:
      return "レンジ：-5V～+5V";
    case 1:
      return "レンジ：0V～+10V";
    default:
      return {};
  }
}

std::string FirmwareText(uint8_t version) {
  return version == 0 ? std::string() : "Ver." + std::to_string(version);
}

uint32_t CountOutsideOutputRange(const double* samples, uint32_t count, uint8_t range) {
  // Any range other than 1 is checked against -5 V ... +5 V. Samples {-6, 7} give 2 outside for
  // range 0 and 1 outside for range 1.
  const double low = range == 1 ? 0.0 : -5.0, high = range == 1 ? 10.0 : 5.0;
  uint32_t outside = 0;
  for (uint32_t i = 0; i < count; ++i) {
    // NaN fails both comparisons, so it is never counted.
    if (samples[i] < low || samples[i] > high) ++outside;
  }
  return outside;
}

OutputSettings OutputSession::UnknownSettings() {
  OutputSettings s;
  // Each field takes its all-ones value. For the range this makes OutputRangeText return empty.
  s.startControl = 0xFF;
  s.outputMode = 0xFF;
  s.triggerPolarity = 0xFF;
  s.repeatCount = 0xFFFF;
  s.outputRange = 0xFF;
  return s;
}

OutputSession::OutputSession(std::unique_ptr<InstrumentLink> link)
    : link_(std::move(link)), deviceSettings_(UnknownSettings()) {}

OutputSession::~OutputSession() {
  Close();
}

bool OutputSession::AllocateCodeBuffer() {
  try {
    // The buffer is allocated once and kept across transfers. An allocation failure is caught and
    // reported as false.
    if (!codeBuffer_) codeBuffer_ = std::make_unique_for_overwrite<uint16_t[]>(kMaxSampleCodes);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

LinkStatus OutputSession::Open() {
  if (open_) return LinkOk;
  const LinkStatus status = link_->Open();
  // open_ follows the link's result, so a failed open leaves the session closed for the next Poll
  // to retry.
  open_ = status.Ok();
  return status;
}

void OutputSession::Close() {
  if (open_) link_->Close();
  open_ = false;
  // Clearing this flag makes the next successful poll report the instrument's P-OUT level again.
  portOutSynced_ = false;
}

LinkStatus OutputSession::ReadDeviceSettings() {
  if (!open_) return LinkStatus::Driver(kFtDeviceNotOpened);
  // The read goes into a copy, which is kept only on success. On failure the settings become
  // UnknownSettings().
  OutputSettings read = deviceSettings_;
  const LinkStatus status = DevReadOutputSettings(*link_, read);
  settingsKnown_ = status.Ok();
  deviceSettings_ = settingsKnown_ ? read : UnknownSettings();
  return status;
}

PollReport OutputSession::Disconnected(LinkStatus status) {
  PollReport report;
  report.linkStatus = status;
  buttons_.transferEnabled = false;
  buttons_.startEnabled = false;
  buttons_.portOutEnabled = false;
  // deviceSettingsChanged is raised only on the step from known to unknown, so repeated failing
  // polls do not ask for a redraw.
  if (settingsKnown_) {
    settingsKnown_ = false;
    report.deviceSettingsChanged = true;
  }
  deviceSettings_ = UnknownSettings();
  return Shown(report);
}

PollReport& OutputSession::Shown(PollReport& report) const {
  report.buttons = buttons_;
  report.deviceSettingsKnown = settingsKnown_;
  report.deviceSettings = deviceSettings_;
  return report;
}

PollReport OutputSession::Poll(bool hasWaveform) {
  if (!open_) {
    if (const LinkStatus opened = Open(); !opened.Ok()) return Disconnected(opened);
  }

  DeviceStatus status;
  OutputSettings read = deviceSettings_;
  LinkStatus failed = DevReadStatus(*link_, status);
  // Settings are read only after the status read succeeded. Either failure closes the link, so the
  // next poll reopens it.
  if (failed.Ok()) failed = DevReadOutputSettings(*link_, read);
  if (!failed.Ok()) {
    Close();
    return Disconnected(failed);
  }

  PollReport report;
  report.status = status;
  report.firmwareVersion = status.firmwareVersion;
  // Running with valid data is Running, and running without it is Fault. Not running with valid
  // data is Ready, and not running without it is NotSet.
  if (status.running) {
    report.state = status.dataValid ? InstrumentState::Running : InstrumentState::Fault;
    report.statusKind = status.dataValid ? OutputStatus::Running : OutputStatus::Fault;
  } else {
    report.state = status.dataValid ? InstrumentState::Ready : InstrumentState::NotSet;
    report.statusKind = status.dataValid ? OutputStatus::Ready : OutputStatus::NotSet;
  }

  // Under external trigger the instrument starts on its edge, so the button only offers a stop.
  buttons_.startLabelIsStart = read.startControl == 0 && report.state == InstrumentState::Ready;
  // Fault and Running both enable the button, and it then reads as a stop because
  // startLabelIsStart is set only in Ready.
  buttons_.startEnabled = report.state != InstrumentState::NotSet;
  // A transfer is allowed in Fault as well. Only Running or a missing waveform blocks it.
  buttons_.transferEnabled = hasWaveform && report.state != InstrumentState::Running;
  buttons_.portOutEnabled = true;

  // The settings are stored even while the state is NotSet, but they are reported as unknown then.
  const bool changed = !(read == deviceSettings_);
  deviceSettings_ = read;
  // The instrument's settings are shown only while it holds a waveform.
  if (report.state == InstrumentState::NotSet) {
    if (settingsKnown_) {
      settingsKnown_ = false;
      report.deviceSettingsChanged = true;
    }
  } else if (!settingsKnown_ || changed) {
    settingsKnown_ = true;
    report.deviceSettingsChanged = true;
  }

  if (!portOutSynced_) {
    report.portOutToShow = status.portOut;
    portOutSynced_ = true;
  }
  return Shown(report);
}

LinkStatus OutputSession::Transfer(uint32_t sampleCount, uint32_t samplingTime100,
                                   const double* samples, const OutputSettings& settings,
                                   const BlockProgress& progress) {
  // This is cleared first so that TransferEnded() speaks only of this call, including its early
  // returns.
  transferEnded_ = false;
  if (!open_) return LinkStatus::Driver(kFtDeviceNotOpened);
  if (!codeBuffer_) return LinkNothingToDo;
  BlockProgress watch;
  if (progress) {
    // The wrapper records whether `progress` asked to stop. Without a `progress`, `watch` stays
    // empty.
    watch = [&](uint32_t sent, uint32_t total) {
      transferEnded_ = !progress(sent, total);
      return !transferEnded_;
    };
  }
  const LinkStatus status = TransferWaveform(*link_, sampleCount, samplingTime100, samples,
                                             settings, codeBuffer_.get(), kMaxSampleCodes, watch);
  if (transferEnded_) {
    // The reset's status is dropped; the caller gets the transfer's own status.
    link_->Reset();
    Close();
  }
  return status;
}

LinkStatus OutputSession::Start() {
  if (!open_) return LinkStatus::Driver(kFtDeviceNotOpened);
  return DevStart(*link_);
}

LinkStatus OutputSession::Stop() {
  if (!open_) return LinkStatus::Driver(kFtDeviceNotOpened);
  return DevStop(*link_);
}

LinkStatus OutputSession::WritePortOut(bool on) {
  if (!open_) return LinkStatus::Driver(kFtDeviceNotOpened);
  return DevWritePortOut(*link_, on);
}

OutputButtons WhileCommandRuns(OutputButtons shown) {
  shown.transferEnabled = false;
  shown.startEnabled = false;
  shown.portOutEnabled = false;
  return shown;
}

}  // namespace zel
