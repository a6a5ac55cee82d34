/*
 * Runs the non-modal output window that sends the document's waveform and start, stop and port
 * commands to an instrument and shows the instrument's state. Every exchange goes through
 * OutputLinkWorker: Send posts a request and counts it in inFlight_, and resultReady brings each
 * answer to OnResult, which updates the display and arms the single-shot poll timer once the link
 * is idle. A command first goes through BeginCommand, which stops polling and sets commandPending_
 * until its own result arrives. Initialize must follow construction: it gets the buffers, shows
 * the settings, starts the worker and posts Connect. EndLink sets closed_, after which any late
 * result is ignored.
 */
#include "gui/dialogs/output/COutputDlg.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <algorithm>
#include <new>

#include "gui/dialogs/output/OutputLinkWorker.h"
#include "gui/kit/DialogControls.h"
#include "gui/kit/DialogUnits.h"
#include "model/NumericText.h"

namespace zel {
namespace {

// OnStartStop compares the button's current text with kStartText to choose the command, so this
// label also serves as the start or stop state.
const QString kStartText = QStringLiteral("スタート");
const QString kStopText = QStringLiteral("ストップ");

// The six radio labels; the instrument's own choice gets " *" behind its label.
const char* const kModeTexts[2] = {"連続", "繰り返し"};
// Each pair is indexed by the setting's value, 0 or 1, in the same order as the radio buttons.
const char* const kControlTexts[2] = {"リモート（ＰＣ）", "外部トリガー"};
const char* const kPolarityTexts[2] = {"立上りエッジ", "立下りエッジ"};

// The length is passed explicitly, so the view does not need to end in a null character.
QString Utf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

// The settings are a copy of the document's. The instrument's own settings start as the unknown
// values until a poll reports them.
COutputDlg::COutputDlg(const CTAMDoc& document, std::unique_ptr<InstrumentLink> link,
                       const QString& serial, const QString& name, const QString& title,
                       QWidget* owner)
    : QDialog(owner),
      document_(document),
      hasWaveform_(document.HasWaveform()),
      settings_(document.OutputSettings()),
      serial_(serial),
      name_(name),
      title_(title),
      worker_(std::make_unique<OutputLinkWorker>(std::move(link))),
      deviceSettings_(OutputSession::UnknownSettings()) {
  setObjectName(QString::number(output_ids::kDialog));
  setModal(false);
  // It stays open beside the main window for a long time, so it can be put aside by itself:
  // a plain window, because the window manager minimises a dialog together with the window
  // it belongs to.
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  setWindowTitle(QStringLiteral("波形出力"));
  // The timer is single-shot: each poll is armed again only after an answer arrives (see
  // SchedulePoll).
  pollTimer_ = new QTimer(this);
  pollTimer_->setSingleShot(true);
  connect(pollTimer_, &QTimer::timeout, this, &COutputDlg::Poll);
  connect(worker_.get(), &OutputLinkWorker::resultReady, this, &COutputDlg::OnResult);
  connect(worker_.get(), &OutputLinkWorker::blockProgress, this, &COutputDlg::OnBlockProgress);
  BuildControls();
}

COutputDlg::~COutputDlg() {
  EndLink();
}

void COutputDlg::BuildControls() {
  setFont(DialogUnits::DialogFont());
  const DialogUnits du(font());
  auto place = [&](QWidget* w, int x, int y, int width, int height) {
    w->setGeometry(du.Rect(x, y, width, height));
  };
  // Every position below is in dialog units for the dialog font set just above.
  setFixedSize(du.X(236), du.Y(150));

  auto* modeGroup = new QGroupBox(QStringLiteral("出力モード"), this);
  place(modeGroup, 7, 5, 150, 46);
  continuous_ = Numbered(new QRadioButton(modeGroup), output_ids::kContinuous);
  place(continuous_, 8, 13, 70, 10);
  repeat_ = Numbered(new QRadioButton(modeGroup), output_ids::kRepeat);
  place(repeat_, 8, 29, 46, 10);
  repeatEdit_ = Numbered(new QLineEdit(modeGroup), output_ids::kRepeatCount);
  repeatEdit_->setAlignment(Qt::AlignRight);
  place(repeatEdit_, 56, 27, 32, 13);
  timesLabel_ = Numbered(new QLabel(QStringLiteral("回"), modeGroup), output_ids::kTimesLabel);
  place(timesLabel_, 91, 29, 12, 10);
  deviceRepeat_ = Numbered(new QLineEdit(modeGroup), output_ids::kDeviceRepeat);
  // This box shows the instrument's own repeat count and takes no input or focus.
  deviceRepeat_->setReadOnly(true);
  deviceRepeat_->setFocusPolicy(Qt::NoFocus);
  deviceRepeat_->setAlignment(Qt::AlignRight);
  place(deviceRepeat_, 108, 27, 34, 13);
  // The groups keep the radios exclusive; TakeRadios reads the checked states directly, not these
  // ids.
  auto* modes = new QButtonGroup(this);
  modes->addButton(continuous_, 0);
  modes->addButton(repeat_, 1);

  auto* controlGroup = new QGroupBox(QStringLiteral("開始・停止制御"), this);
  place(controlGroup, 7, 55, 150, 74);
  remote_ = Numbered(new QRadioButton(controlGroup), output_ids::kRemote);
  place(remote_, 8, 13, 90, 10);
  external_ = Numbered(new QRadioButton(controlGroup), output_ids::kExternal);
  place(external_, 8, 27, 90, 10);
  polarityGroup_ = Numbered(new QGroupBox(QStringLiteral("トリガー極性"), controlGroup),
                            output_ids::kPolarityGroup);
  place(polarityGroup_, 16, 40, 128, 28);
  rising_ = Numbered(new QRadioButton(polarityGroup_), output_ids::kRising);
  place(rising_, 6, 13, 58, 10);
  falling_ = Numbered(new QRadioButton(polarityGroup_), output_ids::kFalling);
  place(falling_, 66, 13, 58, 10);
  auto* controls = new QButtonGroup(this);
  controls->addButton(remote_, 0);
  controls->addButton(external_, 1);
  auto* polarities = new QButtonGroup(this);
  polarities->addButton(rising_, 0);
  polarities->addButton(falling_, 1);

  transfer_ = Numbered(new QPushButton(QStringLiteral("データ転送"), this), output_ids::kTransfer);
  place(transfer_, 166, 9, 62, 16);
  startStop_ = Numbered(new QPushButton(kStartText, this), output_ids::kStartStop);
  place(startStop_, 166, 31, 62, 16);
  // Neither button can become the default button. Both stay disabled until a poll's button state
  // enables them.
  for (QPushButton* button : {transfer_, startStop_}) {
    button->setAutoDefault(false);
    button->setEnabled(false);
  }
  portOut_ = Numbered(new QCheckBox(QStringLiteral("P-OUT"), this), output_ids::kPortOut);
  place(portOut_, 168, 60, 50, 10);
  portOut_->setEnabled(false);
  portIn_ = Numbered(new QCheckBox(QStringLiteral("P-IN"), this), output_ids::kPortIn);
  place(portIn_, 168, 74, 50, 10);
  // P-IN is never enabled: it only shows the instrument's input state that ShowPoll sets.
  portIn_->setEnabled(false);
  deviceRange_ = Numbered(new QLabel(this), output_ids::kDeviceRange);
  place(deviceRange_, 166, 94, 66, 10);

  // Below the instrument's range, clear of every other control; shown only while a transfer
  // runs.
  progress_ = new QProgressBar(this);
  progress_->setObjectName(QStringLiteral("transferProgress"));
  progress_->setTextVisible(false);
  place(progress_, 166, 114, 62, 10);
  progress_->hide();

  statusLabel_ = Numbered(new QLabel(this), output_ids::kStatus);
  place(statusLabel_, 9, 135, 120, 10);
  versionLabel_ = Numbered(new QLabel(this), output_ids::kVersion);
  place(versionLabel_, 166, 135, 62, 10);

  // Any radio click copies all three groups into settings_ before the matching enabling is
  // reapplied.
  connect(modes, &QButtonGroup::idClicked, this, [this] {
    TakeRadios();
    ApplyModeEnabling();
  });
  connect(controls, &QButtonGroup::idClicked, this, [this] {
    TakeRadios();
    ApplyTriggerEnabling();
  });
  connect(polarities, &QButtonGroup::idClicked, this, [this] { TakeRadios(); });
  connect(transfer_, &QPushButton::clicked, this, &COutputDlg::OnTransfer);
  connect(startStop_, &QPushButton::clicked, this, &COutputDlg::OnStartStop);
  connect(portOut_, &QCheckBox::clicked, this, &COutputDlg::OnPortOut);
}

bool COutputDlg::Initialize() {
  // Both buffers are tried, and a bad_alloc from the sample buffer counts as a failure. If either
  // fails, the message shows and the worker is never started.
  bool allocated = worker_->AllocateCodeBuffer();
  try {
    transferSamples_.Reset(MaxSamples);
  } catch (const std::bad_alloc&) {
    allocated = false;
  }
  if (!allocated) {
    ShowMessage(QStringLiteral("波形出力のためのメモリが確保できませんでした"));
    return false;
  }
  // The base caption is taken once here, and UpdateCaption always builds from it, so repeated
  // updates do not grow the title.
  baseCaption_ = windowTitle();
  UpdateCaption();
  // Without a waveform the window shows the default settings, not the document's.
  if (!hasWaveform_) settings_ = OutputSettings{};
  ShowSettings();
  // The instrument's settings are still unknown here, so no radio gets a " *" and the repeat and
  // range boxes stay empty.
  RefreshDeviceSettings();
  // The worker runs before the first request, Connect, is posted.
  worker_->Start();
  OutputRequest connect;
  connect.kind = OutputRequestKind::Connect;
  connect.hasWaveform = hasWaveform_;
  Send(connect);
  return true;
}

// Builds "base - [name] title ( range )". The name falls back to the serial when it is empty, and
// the waveform part appears only when there is one. With neither a serial nor a waveform, the
// title is left unchanged.
void COutputDlg::UpdateCaption() {
  QString caption = baseCaption_ + QStringLiteral(" - ");
  if (!serial_.isEmpty()) {
    caption += QLatin1Char('[') + (name_.isEmpty() ? serial_ : name_) + QStringLiteral("] ");
    setWindowTitle(caption);
  }
  if (hasWaveform_) {
    caption += title_ + QStringLiteral(" ( ") + Utf8(OutputRangeText(settings_.outputRange)) +
               QStringLiteral(" )");
    setWindowTitle(caption);
  }
}

void COutputDlg::ShowSettings() {
  (settings_.outputMode == 1 ? repeat_ : continuous_)->setChecked(true);
  (settings_.startControl == 1 ? external_ : remote_)->setChecked(true);
  (settings_.triggerPolarity == 1 ? falling_ : rising_)->setChecked(true);
  repeatEdit_->setText(QString::number(settings_.repeatCount));
  ApplyModeEnabling();
  ApplyTriggerEnabling();
}

void COutputDlg::ApplyModeEnabling() {
  // The repeat count edit, its label and the instrument's count are enabled only in repeat mode.
  const bool repeat = settings_.outputMode == 1;
  repeatEdit_->setEnabled(repeat);
  timesLabel_->setEnabled(repeat);
  deviceRepeat_->setEnabled(repeat);
}

void COutputDlg::ApplyTriggerEnabling() {
  const bool external = settings_.startControl == 1;
  polarityGroup_->setEnabled(external);
  rising_->setEnabled(external);
  falling_->setEnabled(external);
}

void COutputDlg::TakeRadios() {
  settings_.outputMode = repeat_->isChecked() ? 1 : 0;
  settings_.startControl = external_->isChecked() ? 1 : 0;
  settings_.triggerPolarity = falling_->isChecked() ? 1 : 0;
}

bool COutputDlg::ValidateSettings() {
  TakeRadios();
  // Only repeat mode checks the count, which must be a number from 1 to 256, so it fits the
  // uint16_t field. Otherwise the previous count stays, while the radio choices are already taken.
  if (settings_.outputMode != 1) return true;
  uint32_t count = 0;
  if (!TextToCount(repeatEdit_->text().toStdString(), count) || count < 1 || count > 256)
    return false;
  settings_.repeatCount = static_cast<uint16_t>(count);
  return true;
}

void COutputDlg::SetDocumentTitle(const QString& title) {
  title_ = title;
  UpdateCaption();
}

void COutputDlg::SetRange(uint8_t range) {
  settings_.outputRange = range;
  UpdateCaption();
}

void COutputDlg::BringToFront() {
  // A minimised window is restored before it is raised, so it does not stay hidden.
  if (isMinimized()) showNormal();
  raise();
  activateWindow();
}

bool COutputDlg::EndLink() {
  // closed_ is set first, so results that arrive during or after Finish are dropped in OnResult.
  closed_ = true;
  pollTimer_->stop();
  return worker_->Finish();
}

void COutputDlg::CloseConnection() {
  // closed_ makes a second call do nothing. The interruption message shows only when Finish
  // returns true.
  if (closed_) return;
  if (EndLink()) {
    progress_->hide();
    ShowMessage(QStringLiteral("データ転送を中断しました。"));
  }
}

void COutputDlg::reject() {
  // Escape and the close button end here. If something is connected to closeRequested, that
  // receiver decides; otherwise the window only hides.
  pollTimer_->stop();
  if (receivers(SIGNAL(closeRequested())) > 0)
    emit closeRequested();
  else
    hide();
}

void COutputDlg::keyPressEvent(QKeyEvent* event) {
  // Enter neither transfers nor closes this window.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return;
  QDialog::keyPressEvent(event);
}

void COutputDlg::ShowStatus(OutputStatus kind, uint8_t version) {
  const QString versionText = Utf8(FirmwareText(version));
  // The labels are written only when the kind or the version text changes, so a poll that repeats
  // the same status does not touch them.
  if (kind == lastStatusKind_ && versionText == lastVersionText_) return;
  lastStatusKind_ = kind;
  lastVersionText_ = versionText;
  statusLabel_->setText(Utf8(OutputStatusText(kind)));
  versionLabel_->setText(versionText);
}

void COutputDlg::ApplyButtons(const OutputButtons& buttons) {
  // Each control is touched only where it differs from the last state applied. The new state is
  // then stored as the one shown.
  if (buttons.startLabelIsStart != shownButtons_.startLabelIsStart)
    startStop_->setText(buttons.startLabelIsStart ? kStartText : kStopText);
  if (buttons.transferEnabled != shownButtons_.transferEnabled)
    transfer_->setEnabled(buttons.transferEnabled);
  if (buttons.startEnabled != shownButtons_.startEnabled)
    startStop_->setEnabled(buttons.startEnabled);
  if (buttons.portOutEnabled != shownButtons_.portOutEnabled)
    portOut_->setEnabled(buttons.portOutEnabled);
  shownButtons_ = buttons;
}

void COutputDlg::RefreshDeviceSettings() {
  const bool known = deviceSettingsKnown_;
  const OutputSettings& held = deviceSettings_;
  // The " *" is added only when the instrument's settings are known and the radio matches them.
  // For example, with known settings and outputMode 1, the repeat radio reads "繰り返し *".
  auto label = [known](const char* text, bool held) {
    QString label = QString::fromUtf8(text);
    if (known && held) label += QStringLiteral(" *");
    return label;
  };
  continuous_->setText(label(kModeTexts[0], held.outputMode == 0));
  repeat_->setText(label(kModeTexts[1], held.outputMode == 1));
  remote_->setText(label(kControlTexts[0], held.startControl == 0));
  external_->setText(label(kControlTexts[1], held.startControl == 1));
  rising_->setText(label(kPolarityTexts[0], held.triggerPolarity == 0));
  falling_->setText(label(kPolarityTexts[1], held.triggerPolarity == 1));
  // While the instrument's settings are unknown, its repeat count and range are shown empty.
  deviceRepeat_->setText(known ? QString::number(held.repeatCount) : QString());
  deviceRange_->setText(known ? Utf8(OutputRangeText(held.outputRange)) : QString());
}

void COutputDlg::Poll() {
  pollTimer_->stop();
  // A busy link answers first; its answer schedules the next poll.
  if (closed_ || !Idle()) return;
  OutputRequest poll;
  poll.kind = OutputRequestKind::Poll;
  poll.hasWaveform = hasWaveform_;
  Send(poll);
}

void COutputDlg::Send(const OutputRequest& request) {
  // The count goes up before posting and OnResult lowers it, so it tracks the requests still
  // unanswered.
  ++inFlight_;
  worker_->Post(request);
}

void COutputDlg::OnResult(const OutputResult& result) {
  // The decrement comes before the closed check, so the count stays balanced even after the link
  // has ended.
  --inFlight_;
  if (closed_) return;
  switch (result.kind) {
    case OutputRequestKind::Connect:
    case OutputRequestKind::Poll:
      // While a command runs, its busy status and disabled controls stay until it is done.
      ShowPoll(result.report, !commandPending_);
      break;
    case OutputRequestKind::Transfer:
      // The transfer has ended either way, so the progress bar and wait cursor go before any
      // failure message.
      progress_->hide();
      commandPending_ = false;
      setCursor(Qt::ArrowCursor);
      if (!result.status.Ok()) ShowMessage(QStringLiteral("データ設定できませんでした。"));
      break;
    case OutputRequestKind::Start:
    case OutputRequestKind::Stop:
      commandPending_ = false;
      setCursor(Qt::ArrowCursor);
      if (!result.status.Ok())
        ShowMessage(result.kind == OutputRequestKind::Start
                        ? QStringLiteral("スタートできませんでした。\n\n")
                        : QStringLiteral("ストップできませんでした。\n\n"));
      break;
    case OutputRequestKind::PortOut:
      commandPending_ = false;
      if (!result.status.Ok()) ShowMessage(QStringLiteral("ポート出力できませんでした。\n\n"));
      break;
  }
  // The next poll is armed only when no request is unanswered; while one is, its own result arms
  // it.
  if (!closed_ && Idle()) SchedulePoll();
}

void COutputDlg::ShowPoll(const PollReport& report, bool showButtonsAndStatus) {
  // The instrument's settings are always stored, but the radio labels are rebuilt only when the
  // report says they changed.
  deviceSettingsKnown_ = report.deviceSettingsKnown;
  deviceSettings_ = report.deviceSettings;
  if (report.deviceSettingsChanged) RefreshDeviceSettings();
  if (showButtonsAndStatus) ApplyButtons(report.buttons);
  // When the instrument is not connected, the port, firmware and enabling updates below are
  // skipped.
  if (report.state == InstrumentState::NotConnected) {
    if (showButtonsAndStatus) ShowStatus(OutputStatus::NotConnected, 0);
    return;
  }
  portIn_->setChecked(report.status.portIn);
  firmwareVersion_ = report.firmwareVersion;
  if (showButtonsAndStatus) ShowStatus(report.statusKind, firmwareVersion_);
  ApplyTriggerEnabling();
  // The port-out box changes only when the report carries a state to show.
  if (report.portOutToShow) portOut_->setChecked(*report.portOutToShow);
}

void COutputDlg::SchedulePoll() {
  // The interval runs from the end of one poll, so a slow instrument never piles polls up.
  pollTimer_->start(kPollIntervalMs);
}

void COutputDlg::BeginCommand(OutputStatus busyKind) {
  // No poll starts while the command runs. The buttons shown are derived from the current ones and
  // pass through ApplyButtons, so the next poll's state is compared against them.
  pollTimer_->stop();
  commandPending_ = true;
  ApplyButtons(WhileCommandRuns(shownButtons_));
  ShowStatus(busyKind, firmwareVersion_);
}

void COutputDlg::OnBlockProgress(quint32 sent, quint32 total) {
  // Progress counts only for a running command in an open link; the range is reset from each
  // report's total.
  if (closed_ || !commandPending_) return;
  progress_->setRange(0, static_cast<int>(total));
  progress_->setValue(static_cast<int>(sent));
  progress_->show();
}

void COutputDlg::ShowMessage(const QString& text) {
  // When a sink is set, it receives every message in place of a message box.
  if (messageSink_) {
    messageSink_(text);
    return;
  }
  QMessageBox box(QMessageBox::NoIcon, QStringLiteral("ZEL"), text, QMessageBox::Ok, this);
  box.exec();
}

void COutputDlg::OnTransfer() {
  if (!hasWaveform_ || commandPending_) return;
  if (!ValidateSettings()) {
    ShowMessage(QStringLiteral("繰り返し回数が不正です。"));
    return;
  }
  // The timing is read now, not when the window opened: an undo of a total-time change
  // leaves the window open and gives the waveform another length.
  OutputRequest transfer;
  transfer.kind = OutputRequestKind::Transfer;
  // At most MaxSamples samples go out; a longer waveform is cut to that many.
  transfer.sampleCount = std::min<uint32_t>(document_.SampleCount(), MaxSamples);
  transfer.samplingTime100 = document_.SamplingTime100();
  transfer.settings = settings_;
  // The samples are copied into the dialog's own buffer, and the request points there, not into
  // the document.
  std::copy_n(document_.Samples(), transfer.sampleCount, transferSamples_.begin());
  transfer.samples = transferSamples_.data();
  BeginCommand(OutputStatus::Transferring);
  setCursor(Qt::WaitCursor);
  // This range holds only until the first block report sets the worker's own total.
  progress_->setRange(0, static_cast<int>(2 * transfer.sampleCount));
  progress_->setValue(0);
  progress_->show();
  Send(transfer);
}

void COutputDlg::OnStartStop() {
  if (commandPending_) return;
  OutputRequest command;
  // The button's text at the moment of the click picks start or stop.
  command.kind =
      startStop_->text() == kStartText ? OutputRequestKind::Start : OutputRequestKind::Stop;
  BeginCommand(OutputStatus::Communicating);
  setCursor(Qt::WaitCursor);
  Send(command);
}

void COutputDlg::OnPortOut() {
  // The box has toggled already and keeps its new state whatever the instrument answers.
  if (commandPending_) return;
  OutputRequest command;
  command.kind = OutputRequestKind::PortOut;
  command.portOut = portOut_->isChecked();
  // Unlike a transfer or start, port out keeps the normal cursor while it runs.
  BeginCommand(OutputStatus::Communicating);
  Send(command);
}

}  // namespace zel
