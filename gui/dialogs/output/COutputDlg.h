#pragma once

#include <QDialog>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

#include "base/ZeroedSamples.h"
#include "instrument/InstrumentLink.h"
#include "instrument/OutputRequest.h"
#include "instrument/OutputSession.h"
#include "model/CTAMDoc.h"
#include "model/OutputSettings.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTimer;

namespace zel {

class OutputLinkWorker;

namespace output_ids {
inline constexpr int kDialog = 139;
inline constexpr int kContinuous = 1054;
inline constexpr int kRepeat = 1055;
inline constexpr int kRepeatCount = 1024;
inline constexpr int kTimesLabel = 1083;
inline constexpr int kDeviceRepeat = 1148;
inline constexpr int kRemote = 1045;
inline constexpr int kExternal = 1046;
inline constexpr int kPolarityGroup = 1076;
inline constexpr int kRising = 1069;
inline constexpr int kFalling = 1070;
inline constexpr int kTransfer = 1030;
inline constexpr int kStartStop = 1037;
inline constexpr int kPortOut = 1227;
inline constexpr int kPortIn = 1228;
inline constexpr int kDeviceRange = 1169;
inline constexpr int kStatus = 1167;
inline constexpr int kVersion = 1188;
}  // namespace output_ids

// "波形出力": the modeless window through which the waveform goes to the QDM-359 and is
// started and stopped. It polls the instrument ten times a second and shows its state; the
// radio buttons hold what the next transfer sends, while " *" marks what the instrument holds
// now. Everything that waits on the link runs on the link's own thread (OutputLinkWorker):
// the window sends requests, shows the busy status at once and the results as they come, so
// it never stops painting. Its owner hands it the document's range changes and brings it to
// the front after an edit that left samples outside every range; closing asks the owner, through
// closeRequested, to take the settings back and destroy it. It is a window of its own rather than
// one tied to the main window, so it can be minimised by itself.
class COutputDlg : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kPollIntervalMs = 100;

  // Takes the document's waveform size, sampling time and output settings as they are now;
  // the samples themselves are read at transfer time. `link` leads to the instrument with
  // `serial` and display name `name` (serial empty: the first attached one), which the caption
  // shows. `title` is the document title without the instrument tag.
  COutputDlg(const CTAMDoc& document, std::unique_ptr<InstrumentLink> link, const QString& serial,
             const QString& name, const QString& title, QWidget* owner = nullptr);
  ~COutputDlg() override;

  // Takes the code buffer, shows the settings and asks the link to open the instrument, read
  // its settings and poll it; the poll timer starts when the answer is in. False (after the
  // memory message) when the buffers cannot be had: the caller then forgets the dialog.
  bool Initialize();

  // Asks for one poll of the instrument, as the timer does, unless the link is busy.
  void Poll();
  // No request is waiting for its answer.
  bool Idle() const { return inFlight_ == 0; }

  // Takes the controls' values; false when repeat is chosen and the count is not 1 … 256
  // (the count is then left as it was).
  bool ValidateSettings();
  // The settings as last taken from the controls, with the document's range.
  const OutputSettings& Settings() const { return settings_; }

  void SetDocumentTitle(const QString& title);
  void SetRange(uint8_t range);
  void BringToFront();

  // Stops the poll and closes the instrument; the owner does this before destroying it. A
  // transfer under way is ended at its next piece and the link reset, and the user is told.
  void CloseConnection();

  // Where the command failure messages go; a modal message box unless replaced.
  void SetMessageSink(std::function<void(const QString&)> sink) { messageSink_ = std::move(sink); }

 signals:
  // Escape or the close box: the owner takes the settings back and closes the dialog.
  void closeRequested();

 public slots:
  void reject() override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void BuildControls();
  void UpdateCaption();
  void ShowSettings();
  void ApplyModeEnabling();
  void ApplyTriggerEnabling();
  void TakeRadios();
  void ShowStatus(OutputStatus kind, uint8_t version);
  void ApplyButtons(const OutputButtons& buttons);
  void RefreshDeviceSettings();
  void SchedulePoll();
  void ShowMessage(const QString& text);
  bool EndLink();

  void Send(const OutputRequest& request);
  void BeginCommand(OutputStatus busyKind);
  void OnResult(const OutputResult& result);
  void ShowPoll(const PollReport& report, bool showButtonsAndStatus);
  void OnBlockProgress(quint32 sent, quint32 total);

  void OnTransfer();
  void OnStartStop();
  void OnPortOut();

  const CTAMDoc& document_;
  const bool hasWaveform_;
  OutputSettings settings_;
  QString serial_;
  QString name_;
  QString title_;
  QString baseCaption_;

  std::unique_ptr<OutputLinkWorker> worker_;
  int inFlight_ = 0;             // requests sent and not yet answered
  bool commandPending_ = false;  // a transfer, start/stop or P-OUT is under way
  bool closed_ = false;
  // The samples a transfer sends, copied when it is asked for; taken once, like the codes.
  ZeroedSamples transferSamples_;
  bool deviceSettingsKnown_ = false;
  OutputSettings deviceSettings_;
  OutputButtons shownButtons_;
  OutputStatus lastStatusKind_ = OutputStatus::None;
  QString lastVersionText_;
  uint8_t firmwareVersion_ = 0;
  std::function<void(const QString&)> messageSink_;

  QTimer* pollTimer_;
  QRadioButton* continuous_;
  QRadioButton* repeat_;
  QLineEdit* repeatEdit_;
  QLabel* timesLabel_;
  QLineEdit* deviceRepeat_;
  QRadioButton* remote_;
  QRadioButton* external_;
  QGroupBox* polarityGroup_;
  QRadioButton* rising_;
  QRadioButton* falling_;
  QPushButton* transfer_;
  QPushButton* startStop_;
  QLabel* statusLabel_;
  QLabel* versionLabel_;
  QLabel* deviceRange_;
  QCheckBox* portOut_;
  QCheckBox* portIn_;
  QProgressBar* progress_;
};

}  // namespace zel
