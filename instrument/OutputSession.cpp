#include "instrument/OutputSession.h"

#include <new>

#include "instrument/DeviceCommands.h"
#include "instrument/WaveformTransfer.h"

namespace zel {

std::string_view OutputStatusText(uint32_t kind) {
  switch (kind) {
    case StatusCommunicating:
      return "QDM-359 通信中";
    case StatusNotConnected:
      return "QDM-359 未接続";
    case StatusNotSet:
      return "QDM-359 未設定";
    case StatusReady:
      return "QDM-359 レディ";
    case StatusRunning:
      return "QDM-359 動作中";
    case StatusTransferring:
      return "QDM-359 転送中";
    case StatusClockError:
      return "QDM-359 クロック異常";
    case StatusFault:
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
  const double low = range == 1 ? 0.0 : -5.0, high = range == 1 ? 10.0 : 5.0;
  uint32_t outside = 0;
  for (uint32_t i = 0; i < count; ++i) {
    if (samples[i] < low || samples[i] > high) ++outside;
  }
  return outside;
}

OutputSettings OutputSession::UnknownSettings() {
  OutputSettings s;
  s.startControl = 0xFF;
  s.outputMode = 0xFF;
  s.triggerPolarity = 0xFF;
  s.repeatCount = 0xFFFF;
  s.outputRange = 0xFF;
  return s;
}

OutputSession::OutputSession(std::unique_ptr<InstrumentConnection> link)
    : link_(std::move(link)), deviceSettings_(UnknownSettings()) {}

OutputSession::~OutputSession() {
  Close();
}

bool OutputSession::AllocateCodeBuffer() {
  try {
    if (!codeBuffer_) codeBuffer_ = std::make_unique_for_overwrite<uint16_t[]>(kMaxSampleCodes);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

uint32_t OutputSession::Open() {
  if (open_) return LinkOk;
  const uint32_t status = link_->Open();
  open_ = status == LinkOk;
  return status;
}

void OutputSession::Close() {
  if (open_) link_->Close();
  open_ = false;
  portOutSynced_ = false;
}

uint32_t OutputSession::ReadDeviceSettings() {
  if (!open_) return kFtDeviceNotOpened;
  OutputSettings read = deviceSettings_;
  const uint32_t status = DevReadOutputSettings(*link_, read);
  settingsKnown_ = status == LinkOk;
  deviceSettings_ = settingsKnown_ ? read : UnknownSettings();
  return status;
}

PollReport OutputSession::Disconnected(uint32_t status) {
  PollReport report;
  report.linkStatus = status;
  buttons_.transferEnabled = false;
  buttons_.startEnabled = false;
  buttons_.portOutEnabled = false;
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
    if (const uint32_t opened = Open(); opened != LinkOk) return Disconnected(opened);
  }

  DeviceStatus status;
  OutputSettings read = deviceSettings_;
  uint32_t failed = DevReadStatus(*link_, status);
  if (failed == LinkOk) failed = DevReadOutputSettings(*link_, read);
  if (failed != LinkOk) {
    Close();
    return Disconnected(failed);
  }

  PollReport report;
  report.status = status;
  report.firmwareVersion = status.firmwareVersion;
  if (status.running) {
    report.state = status.dataValid ? InstrumentState::Running : InstrumentState::Fault;
    report.statusKind = status.dataValid ? StatusRunning : StatusFault;
  } else {
    report.state = status.dataValid ? InstrumentState::Ready : InstrumentState::NotSet;
    report.statusKind = status.dataValid ? StatusReady : StatusNotSet;
  }

  // Under external trigger the instrument starts on its edge, so the button only offers a stop.
  buttons_.startLabelIsStart = read.startControl == 0 && report.state == InstrumentState::Ready;
  buttons_.startEnabled = report.state != InstrumentState::NotSet;
  buttons_.transferEnabled = hasWaveform && report.state != InstrumentState::Running;
  buttons_.portOutEnabled = true;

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

uint32_t OutputSession::Transfer(uint32_t sampleCount, uint32_t samplingTime100,
                                 const double* samples, const OutputSettings& settings,
                                 const BlockProgress& progress) {
  if (!open_) return kFtDeviceNotOpened;
  if (!codeBuffer_) return LinkNothingToDo;
  return TransferWaveform(*link_, sampleCount, samplingTime100, samples, settings,
                          codeBuffer_.get(), kMaxSampleCodes, progress);
}

void OutputSession::ResetAndClose() {
  if (open_) link_->Reset();
  Close();
}

uint32_t OutputSession::Start() {
  if (!open_) return kFtDeviceNotOpened;
  return DevStart(*link_);
}

uint32_t OutputSession::Stop() {
  if (!open_) return kFtDeviceNotOpened;
  return DevStop(*link_);
}

uint32_t OutputSession::WritePortOut(bool on) {
  if (!open_) return kFtDeviceNotOpened;
  return DevWritePortOut(*link_, on);
}

OutputButtons WhileCommandRuns(OutputButtons shown) {
  shown.transferEnabled = false;
  shown.startEnabled = false;
  shown.portOutEnabled = false;
  return shown;
}

}  // namespace zel
