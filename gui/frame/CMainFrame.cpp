/*
 * Implements the program's main window. It holds the session with its document, the waveform view,
 * the command table with its menus and toolbar, the status bar, the information bar and helper
 * objects for the spectrum, pictures and output windows. Command enable states come from
 * UpdateCommands, which builds a CommandState snapshot; it runs through ScheduleUpdate after input
 * events and document changes, and directly before a menu opens. File commands first pass
 * ConfirmSave, then go through the session, and keep the path, caption, recent-file list and last
 * folder in step. StartMainWindow creates a self-deleting frame, shows it maximised, selects the
 * instrument and opens a file named on the command line.
 */
#include "gui/frame/CMainFrame.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <algorithm>
#include <optional>
#include <utility>

#include "app/AppInfo.h"
#include "app/ManualLocation.h"
#include "app/RecentFiles.h"
#include "app/Startup.h"
#include "gui/dialogs/about/CAboutDlg.h"
#include "gui/dialogs/creation/CreationDialogs.h"
#include "gui/dialogs/external/CExternalDlg.h"
#include "gui/dialogs/modify/CManualDlg.h"
#include "gui/dialogs/table/CTableImportDlg.h"
#include "gui/dialogs/time/CWaveTimeDlg.h"
#include "gui/dialogs/totaltime/CWaveTimeChangeDlg.h"
#include "gui/frame/CInfoBar.h"
#include "gui/frame/CommandIds.h"
#include "gui/frame/ConfirmSaveText.h"
#include "gui/frame/FilePathBytes.h"
#include "gui/frame/OutputWindow.h"
#include "gui/frame/RecentFilesMenu.h"
#include "gui/frame/SpectrumSideWindow.h"
#include "gui/frame/TimePositionCommand.h"
#include "gui/frame/ToolBarStyle.h"
#include "gui/frame/ToolbarIcons.h"
#include "gui/frame/ViewContextMenus.h"
#include "gui/frame/ViewPictures.h"
#include "gui/view/CTAMView.h"
#include "instrument/DriverStateText.h"
#include "model/CTAMDoc.h"

namespace zel {
namespace {

// Shown in the status bar whenever no other message is up.
const QString kIdleText = QStringLiteral("ﾚﾃﾞｨ");
const QString kUntitled = QStringLiteral("無題");

// New starts from 25 mS of 250000 samples at 100 nS.
constexpr int64_t kNewTotalTime = 25000000;
// The three agree: 250000 samples at 100 each make 25000000 in the same time unit.
constexpr uint32_t kNewSamplingTime = 100;
constexpr uint32_t kNewSampleCount = 250000;

// The folder the file dialogs start in when nothing else names one: the last one used,
// while it still exists.
QString LastFolder() {
  // The profile keeps the folder as bytes, so it is decoded with the local file name encoding.
  const QString folder =
      QFile::decodeName(QByteArray::fromStdString(RecentFiles(Profile()).LastFolder()));
  // An empty result makes the file dialogs fall back to their own default folder.
  return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
}

void SetLastFolder(const QString& folder) {
  RecentFiles(Profile()).SetLastFolder(QFile::encodeName(folder).toStdString());
}

}  // namespace

CMainFrame::CMainFrame(QWidget* parent, std::shared_ptr<DriverLibrary> driver)
    : QMainWindow(parent), doc_(&session_.Doc()) {
  setWindowIcon(ProgramIcon());
  setMinimumSize(710, 500);
  setAcceptDrops(true);

  view_ = new CTAMView(*doc_, this);
  setCentralWidget(view_);
  // The command table must exist before the menus and toolbar, because both take their actions
  // from it.
  commands_ = new CommandTable(*this);
  BuildMenus();
  // One style object is shared by the main toolbar and the information bar's holder.
  auto* toolBarStyle = new ToolBarStyle(this);
  BuildToolBar();
  toolBar_->setStyle(toolBarStyle);
  BuildStatusBar();

  auto* infoBarHolder = new QToolBar(QStringLiteral("インフォメーションバー"), this);
  infoBarHolder->setObjectName(QStringLiteral("infoBarHolder"));
  infoBarHolder->setStyle(toolBarStyle);
  infoBar_ = new CInfoBar(infoBarHolder);
  infoBarHolder->addWidget(infoBar_);
  // The break puts the information bar on its own row below the main toolbar.
  addToolBarBreak(Qt::TopToolBarArea);
  addToolBar(Qt::TopToolBarArea, infoBarHolder);
  // Binding the buttons to their command ids lets the command table drive them together with the
  // menu actions.
  for (int id : {info_bar_ids::kCursorBack, info_bar_ids::kCursorForward,
                 info_bar_ids::kCursorHalfBack, info_bar_ids::kCursorHalfForward})
    commands_->BindWidget(id, infoBar_->CursorButton(id));
  commands_->BindWidget(info_bar_ids::kRange, infoBar_->RangeList());
  // A button's id is also its command id, so clicks run the command directly.
  connect(infoBar_, &CInfoBar::cursorButtonClicked, commands_, &CommandTable::Run);
  connect(infoBar_, &CInfoBar::rangeChosen, this, [this] { commands_->Run(info_bar_ids::kRange); });
  // The view writes value fields by number; the bar drops numbers it does not know.
  connect(view_, &CTAMView::infoTextChanged, infoBar_, &CInfoBar::SetFieldText);
  new ViewContextMenus(*this);
  spectrum_ = std::make_unique<SpectrumSideWindow>(*doc_, *view_, this);
  pictures_ = std::make_unique<ViewPictures>(*view_, this);
  output_ = std::make_unique<OutputWindow>(*doc_, std::move(driver), this);
  // The toolbar button stays down for as long as the output window is open.
  connect(output_.get(), &OutputWindow::shown, this, &CMainFrame::SetOutputButtonDown);
  connect(output_.get(), &OutputWindow::closedByUser, this, &CMainFrame::UpdateCommands);
  // Undo, redo, the modified flag and the range list follow at the next update pass.
  documentChanges_ = doc_->Subscribe([this](const DocumentChange&) { ScheduleUpdate(); });

  // The enable rules are applied once the events of a user action have been handled (the
  // window system's idle moment) and before any menu opens.
  qApp->installEventFilter(this);
  if (!output_->DriverLoaded()) {
    // The output command stays grey; its prompt and tip say why.
    const QString why = QString::fromStdString(DriverStateText(output_->DriverStatus()));
    // The tip replaces the action's normal prompt in both the status bar and the tooltip.
    QAction* output = commands_->Action(command_ids::kOutput);
    output->setStatusTip(why);
    output->setToolTip(why);
  }
  // A first pass sets every command's state before the window is shown.
  UpdateCommands();
  // The view takes the keys that move the cursor, so it starts with the keyboard.
  view_->setFocus();
}

CMainFrame::~CMainFrame() = default;

void CMainFrame::BuildMenus() {
  // An id of 0 in the list stands for a separator; every menu built here refreshes the commands as
  // it opens.
  auto add = [this](QMenu* menu, std::initializer_list<int> ids) {
    for (int id : ids) {
      if (id == 0)
        menu->addSeparator();
      else
        menu->addAction(commands_->Action(id));
    }
    connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommands);
  };
  QMenuBar* bar = menuBar();
  QMenu* file = bar->addMenu(QStringLiteral("ファイル(&F)"));
  add(file, {command_ids::kFileNew, command_ids::kFileOpen, command_ids::kFileSave,
             command_ids::kFileSaveAs, 0, command_ids::kFileSaveImage, command_ids::kFilePrint, 0,
             command_ids::kAppExit});
  // Recent files are inserted in the File menu before the Exit action.
  recentFiles_ = new RecentFilesMenu(file, commands_->Action(command_ids::kAppExit));
  connect(recentFiles_, &RecentFilesMenu::fileChosen, this, &CMainFrame::OpenRecentFile);
  add(bar->addMenu(QStringLiteral("編集(&E)")),
      {command_ids::kEditUndo, command_ids::kEditRedo, 0, command_ids::kEditCopyImage, 0,
       command_ids::kEditChangeTotalTime, command_ids::kEditLock});
  add(bar->addMenu(QStringLiteral("波形(&W)")),
      {command_ids::kWaveSine, command_ids::kWaveRectangle, command_ids::kWaveDc,
       command_ids::kWaveRamp, command_ids::kWaveExponential, command_ids::kWaveNoise,
       command_ids::kWaveFormula, command_ids::kWaveModify, command_ids::kWaveExternal,
       command_ids::kWaveTable});
  QMenu* view = bar->addMenu(QStringLiteral("表示(&V)"));
  // The View menu takes its actions through submenus and addAction, not through add, so it gets
  // its own refresh.
  connect(view, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommands);
  add(view->addMenu(QStringLiteral("ズーム(&Z)")),
      {command_ids::kZoomWhole, command_ids::kZoomStandard, command_ids::kZoomMax,
       command_ids::kZoomIn, command_ids::kZoomOut, 0, command_ids::kZoomSetStandard,
       command_ids::kZoomResetStandard});
  add(view->addMenu(QStringLiteral("カーソル(&C)")),
      {command_ids::kCursorToTimeMark, command_ids::kCursorToStart,
       command_ids::kCursorToLatestEdit, command_ids::kCursorStepBack,
       command_ids::kCursorStepForward, command_ids::kCursorToPosition, 0,
       command_ids::kTimeMarkPlace});
  QMenu* mark = view->addMenu(QStringLiteral("タイムマーク(&M)"));
  // The same command appears a second time under another text in the time mark menu.
  mark->addAction(
      commands_->AddAlias(command_ids::kTimeMarkPlace, QStringLiteral("カーソル位置に設置")));
  add(mark, {command_ids::kTimeMarkPlaceAtStart, command_ids::kTimeMarkPlaceAtLatestEdit,
             command_ids::kTimeMarkPlaceAt, 0, command_ids::kTimeMarkToCursor,
             command_ids::kTimeMarkToStart, command_ids::kTimeMarkToLatestEdit,
             command_ids::kTimeMarkMoveTo, 0, command_ids::kTimeMarkDelete});
  view->addSeparator();
  view->addAction(commands_->Action(command_ids::kViewSpectrum));
  add(bar->addMenu(QStringLiteral("出力(&O)")), {command_ids::kOutput});
  add(bar->addMenu(QStringLiteral("ヘルプ(&H)")),
      {command_ids::kHelpManual, command_ids::kAppAbout});
}

void CMainFrame::BuildToolBar() {
  toolBar_ = addToolBar(QStringLiteral("ツールバー"));
  toolBar_->setObjectName(QString::number(command_ids::kToolBar));
  toolBar_->setIconSize(QSize(16, 16));
  for (int id : {command_ids::kFileNew,         command_ids::kFileOpen,
                 command_ids::kFileSave,        0,
                 command_ids::kEditUndo,        0,
                 command_ids::kWaveSine,        command_ids::kWaveRectangle,
                 command_ids::kWaveDc,          command_ids::kWaveRamp,
                 command_ids::kWaveExponential, command_ids::kWaveNoise,
                 command_ids::kWaveFormula,     command_ids::kWaveModify,
                 command_ids::kWaveExternal,    0,
                 command_ids::kZoomWhole,       command_ids::kZoomStandard,
                 command_ids::kZoomMax,         command_ids::kZoomIn,
                 command_ids::kZoomOut,         0,
                 command_ids::kOutput,          0,
                 command_ids::kAppAbout}) {
    if (id == 0)
      toolBar_->addSeparator();
    else
      toolBar_->addAction(commands_->Action(id));
  }
  // The command table is told about the toolbar only after all its actions have been added.
  commands_->SetToolBar(toolBar_);
}

void CMainFrame::BuildStatusBar() {
  QStatusBar* bar = statusBar();
  bar->setSizeGripEnabled(false);
  // The lock-key indicators are shown as the window system's status bar shows them; their
  // on/off state is not available to the program here, so they stay greyed.
  for (const char* indicator : {"ｶﾅ", "CAP", "NUM", "SCRL"}) {
    auto* pane = new QLabel(QString::fromUtf8(indicator), bar);
    pane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pane->setAlignment(Qt::AlignCenter);
    pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(QStringLiteral("SCRL")) + 10);
    pane->setEnabled(false);
    bar->addPermanentWidget(pane);
  }
  // When a message is cleared or times out, the idle text comes back; showing it emits a non-empty
  // text, so this does not loop.
  connect(bar, &QStatusBar::messageChanged, this, [bar](const QString& text) {
    if (text.isEmpty()) bar->showMessage(kIdleText);
  });
  bar->showMessage(kIdleText);
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
  // Only these events schedule an update, and the filter never consumes any event.
  switch (event->type()) {
    case QEvent::MouseButtonRelease:
    case QEvent::KeyRelease:
    case QEvent::KeyPress:
    case QEvent::FocusIn:
      ScheduleUpdate();
      break;
    default:
      break;
  }
  return QMainWindow::eventFilter(watched, event);
}

void CMainFrame::ScheduleUpdate() {
  // Many events in one pass produce a single update: the flag blocks new timers until the
  // zero-delay timer has run after the pending events.
  if (updateScheduled_) return;
  updateScheduled_ = true;
  QTimer::singleShot(0, this, [this] {
    updateScheduled_ = false;
    UpdateCommands();
  });
}

CommandState CMainFrame::CurrentCommandState() const {
  CommandState s;
  s.hasWaveform = doc_->HasWaveform();
  s.editAllowed = session_.Flags().editAllowed != 0;
  s.modified = doc_->IsModified();
  s.rangeChanged = doc_->RangeChanged();
  s.outputSettingsChanged = doc_->OutputSettingsChanged();
  s.undoAvailable = doc_->UndoAvailable();
  s.redoAvailable = doc_->RedoAvailable();
  s.outputCommandEnabled = output_->OutputCommandEnabled();
  s.sampleCount = doc_->SampleCount();
  // Asking the view also lets stepping through the edit history resume once the cursor
  // stands on the latest edit again.
  view_->CursorOffLatest();
  s.view = view_->SaveViewState();
  // The time mark counts as visible only when it is set and its position lies inside the view.
  s.timeMarkVisible = s.view.timeMarkSet && view_->IsVisible(s.view.timeMarkPos);
  return s;
}

void CMainFrame::UpdateCommands() {
  commands_->Update(CurrentCommandState());
  // The spectrum window is refreshed together with the command states.
  spectrum_->Follow();
}

QString CMainFrame::BareTitle() const {
  return filePath_.isEmpty() ? kUntitled : QFileInfo(filePath_).fileName();
}

void CMainFrame::SetFilePath(const std::filesystem::path& path) {
  // fileBytes_ keeps the exact path used for saving, while filePath_ is the text for titles and
  // dialogs; an empty path means untitled.
  fileBytes_ = path;
  filePath_ = DisplayPath(path);
  UpdateCaption();
}

void CMainFrame::UpdateCaption() {
  setWindowTitle(QStringLiteral("ZEL - ") + DocumentTitle());
}

void CMainFrame::ShowMessage(const QString& text, bool warning) {
  QMessageBox box(warning ? QMessageBox::Warning : QMessageBox::NoIcon, QStringLiteral("ZEL"), text,
                  QMessageBox::Ok, this);
  box.exec();
}

void CMainFrame::SetOutputButtonDown(bool down) {
  // widgetForAction is null when the action is not on the toolbar, and then nothing is done.
  if (QWidget* button = toolBar_->widgetForAction(commands_->Action(command_ids::kOutput)))
    if (auto* tool = qobject_cast<QToolButton*>(button)) tool->setDown(down);
}

void CMainFrame::OnOutput() {
  output_->Open(BareTitle());
}

COutputDlg* CMainFrame::OutputDialog() const {
  return output_->Dialog();
}

void CMainFrame::TakeBackOutputSettings() {
  output_->TakeBackSettings();
}

void CMainFrame::CloseOutputWindow() {
  output_->Close();
}

bool CMainFrame::DeviceLibraryLoaded() const {
  return output_->DriverLoaded();
}

DriverLibraryStatus CMainFrame::DriverStatus() const {
  return output_->DriverStatus();
}

void CMainFrame::SelectInstrument(int maxNumber) {
  output_->SelectInstrument(maxNumber);
  // Before any waveform the document title is the tag alone.
  if (!output_->InstrumentTag().isEmpty())
    setWindowTitle(QStringLiteral("ZEL - ") + output_->InstrumentTag());
  UpdateCommands();
}

QString CMainFrame::DocumentTitle() const {
  // The tag is joined directly to the file name without a separator.
  return output_->InstrumentTag() + BareTitle();
}

bool CMainFrame::ConfirmSave() {
  // Changes made in an open output dialog count as changes of the document.
  TakeBackOutputSettings();
  // A session with no waveform has nothing to lose.
  if (!doc_->HasWaveform()) return true;
  const std::string text =
      ConfirmSaveText(BareTitle().toStdString(), !filePath_.isEmpty(), doc_->IsModified(),
                      doc_->RangeChanged(), doc_->OutputSettingsChanged());
  // An empty text means there is nothing to ask about, for example an unmodified document.
  if (text.empty()) return true;
  QMessageBox box(QMessageBox::Warning, QStringLiteral("ZEL"), QString::fromStdString(text),
                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this);
  box.setObjectName(QStringLiteral("confirmSave"));
  // The result tells the caller whether to go on: Yes goes on only if the save succeeds, No goes
  // on without saving, and Cancel or closing the box stops.
  switch (box.exec()) {
    case QMessageBox::Yes:
      return filePath_.isEmpty() ? SaveAs() : SaveFileAt(fileBytes_);
    case QMessageBox::No:
      return true;
    default:
      return false;
  }
}

bool CMainFrame::LoadFile(const QString& path) {
  const std::filesystem::path bytes = FileSystemPath(path);
  const FileResult result = session_.Open(bytes);
  // On failure only the message is shown; the path, view and recent list stay as they were.
  if (!result.ok) {
    ShowMessage(QString::fromStdString(result.message));
    return false;
  }
  if (!result.notice.empty()) ShowMessage(QString::fromStdString(result.notice));
  SetFilePath(bytes);
  // The view has reset itself for the new waveform; a file of this program brings its own.
  if (!session_.ViewNeedsReset()) view_->RestoreViewState(session_.View());
  // SelectRange both shows the document's range and writes it back into the document.
  SelectRange(doc_->OutputRange());
  RememberFile(bytes);
  UpdateCommands();
  return true;
}

void CMainFrame::RememberFile(const std::filesystem::path& path) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  // The absolute path is used when it can be formed, otherwise the given path; lexically_normal
  // removes "." and ".." parts.
  RecentFiles(Profile()).Add((error ? path : absolute).lexically_normal().string());
  recentFiles_->Refresh();
}

bool CMainFrame::SaveFile(const QString& path) {
  return SaveFileAt(FileSystemPath(path));
}

bool CMainFrame::SaveFileAt(const std::filesystem::path& path) {
  // The current view state is handed to the session before saving so that the file carries it.
  session_.SetView(view_->SaveViewState());
  const FileResult result = session_.Save(path);
  if (!result.ok) {
    ShowMessage(QString::fromStdString(result.message));
    return false;
  }
  SetFilePath(path);
  // After a save under a new name, the output window's title follows.
  output_->SetDocumentTitle(BareTitle());
  RememberFile(path);
  UpdateCommands();
  return true;
}

bool CMainFrame::SaveAs() {
  // A file that has a name is proposed where it is; a new one in the last folder used.
  const QString proposed = filePath_.isEmpty() ? QDir(LastFolder()).filePath(BareTitle())
                                               : QFileInfo(filePath_).absoluteFilePath();
  QFileDialog dialog(this, QString(), proposed, QStringLiteral("ZELファイル (*.zel)"));
  dialog.setObjectName(QStringLiteral("saveAs"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(QStringLiteral("zel"));
  // A cancelled dialog returns false, which also makes ConfirmSave stop the action that asked.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  SetLastFolder(dialog.directory().absolutePath());
  return SaveFile(dialog.selectedFiles().first());
}

void CMainFrame::SelectRange(int index) {
  infoBar_->SetRangeIndex(index);
  doc_->SetOutputRange(static_cast<uint8_t>(index));
}

void CMainFrame::OpenIfWaveformFile(const QString& path) {
  // Only the last three characters are compared, case-insensitively, so "wave.ZEL" is loaded and
  // any other path is ignored without a message.
  if (path.right(3).toLower() == QStringLiteral("zel")) LoadFile(path);
}

void CMainFrame::PrintView(QPrinter& printer) {
  pictures_->PrintOn(printer);
}

void CMainFrame::OnFileNew() {
  if (!ConfirmSave()) return;
  // The dialog starts from the fixed new-waveform timing, not from the current document.
  CWaveTimeDlg dialog(kNewTotalTime, kNewSamplingTime, kNewSampleCount, this);
  if (dialog.exec() != QDialog::Accepted) return;
  // The output window is closed only once the new timing has been accepted.
  CloseOutputWindow();
  if (!session_.New(dialog.SamplingTime(), dialog.SampleCount())) {
    ShowMessage(QStringLiteral("不正なパラメータです。"));
    return;
  }
  // An empty path makes the document untitled again.
  SetFilePath({});
  SelectRange(doc_->OutputRange());
  UpdateCommands();
}

void CMainFrame::OnFileOpen() {
  if (!ConfirmSave()) return;
  QFileDialog dialog(this, QString(), LastFolder(),
                     QStringLiteral("ZELファイル (*.zel);;すべてのファイル (*)"));
  dialog.setObjectName(QStringLiteral("open"));
  dialog.setFileMode(QFileDialog::ExistingFile);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  SetLastFolder(dialog.directory().absolutePath());
  // The output window is closed before the extension test, even when the chosen file is then
  // skipped.
  CloseOutputWindow();
  OpenIfWaveformFile(dialog.selectedFiles().first());
}

void CMainFrame::OnFileSave() {
  // Settings from an open output dialog are taken back first so that they are saved too.
  TakeBackOutputSettings();
  if (filePath_.isEmpty())
    SaveAs();
  else
    SaveFileAt(fileBytes_);
}

void CMainFrame::OnFileSaveAs() {
  TakeBackOutputSettings();
  SaveAs();
}

void CMainFrame::OnFilePrint() {
  pictures_->Print();
}

void CMainFrame::OnFileSaveImage() {
  // A returned text means the image could not be saved, and it is shown as the reason.
  if (const std::optional<QString> error = pictures_->Save(BareTitle(), filePath_))
    ShowMessage(QStringLiteral("画像を保存できませんでした。\n\n") + *error, true);
}

void CMainFrame::OnEditCopyImage() {
  pictures_->CopyToClipboard();
}

void CMainFrame::OnAppExit() {
  close();
}

void CMainFrame::closeEvent(QCloseEvent* event) {
  // Ignoring the event keeps the window open when the user cancels or the save fails.
  if (!ConfirmSave()) {
    event->ignore();
    return;
  }
  // The driver is released only when the window really closes.
  output_->ReleaseDriver();
  event->accept();
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event) {
  QStringList paths;
  // A URL that is not a local file gives an empty string, which later fails the extension test.
  for (const QUrl& url : event->mimeData()->urls()) paths << url.toLocalFile();
  if (paths.isEmpty()) return;
  event->acceptProposedAction();
  OpenDroppedFiles(paths);
}

void CMainFrame::OpenDroppedFiles(const QStringList& paths) {
  if (paths.isEmpty() || !ConfirmSave()) return;
  CloseOutputWindow();
  // Only the first file of a drop is used.
  OpenIfWaveformFile(paths.first());
}

void CMainFrame::OpenRecentFile(const QString& path) {
  if (!ConfirmSave()) return;
  CloseOutputWindow();
  OpenIfWaveformFile(path);
  // The reader has said why the file could not be read; a file that is gone leaves the list.
  if (!QFileInfo::exists(path)) {
    RecentFiles(Profile()).Remove(QFile::encodeName(path).toStdString());
    recentFiles_->Refresh();
  }
}

// The view, the command states and the side windows follow the document by themselves.
void CMainFrame::OnEditUndo() {
  // With no edit made, undo is not attempted.
  if (doc_->EditCount() != 0) doc_->Undo();
}

void CMainFrame::OnEditRedo() {
  doc_->Redo();
}

void CMainFrame::OnEditLock() {
  // The flag is toggled between 0 and 1.
  session_.Flags().editAllowed = session_.Flags().editAllowed ? 0 : 1;
}

void CMainFrame::OnEditChangeTotalTime() {
  // The lambda closes the output window only when a change is about to be attempted.
  if (RunTotalTimeChange(this, *doc_, [this] { CloseOutputWindow(); }) ==
      TotalTimeChangeResult::kRefused)
    ShowMessage(QStringLiteral("不正なパラメータです。"));
}

void CMainFrame::OnWaveSine() {
  RunSineDialog(*doc_, view_->CursorPos(), this);
}

void CMainFrame::OnWaveRectangle() {
  RunRectangleDialog(*doc_, view_->CursorPos(), this);
}

void CMainFrame::OnWaveDc() {
  RunDcDialog(*doc_, view_->CursorPos(), this);
}

void CMainFrame::OnWaveRamp() {
  RunRampDialog(*doc_, view_->CursorPos(), this);
}

void CMainFrame::OnWaveExponential() {
  RunExponentialDialog(*doc_, view_->CursorPos(), this);
}

void CMainFrame::OnWaveNoise() {
  RunNoiseDialog(*doc_, view_->CursorPos(), this);
}

void CMainFrame::OnWaveFormula() {
  RunFormulaDialog(*doc_, view_->CursorPos(), this);
}

void CMainFrame::OnViewSpectrum() {
  spectrum_->Show();
}

CSpectrumDlg* CMainFrame::SpectrumWindow() const {
  return spectrum_->Dialog();
}

void CMainFrame::OnWaveModify() {
  RunModifyDialog(*doc_, view_->CursorPos(), this);
}

void CMainFrame::OnWaveExternal() {
  RunExternalDialog(*doc_, view_->CursorPos(), this);
}

void CMainFrame::OnWaveTable() {
  const QString path = ChooseTableFile(this);
  // An empty path means the user chose no file.
  if (path.isEmpty()) return;
  RunTableImport(*doc_, view_->CursorPos(), path, this);
}

void CMainFrame::OnHelpManual() {
  const std::string manual = ManualIndexPath(ExecutablePath());
  // An empty path means no manual was found next to the program.
  if (manual.empty()) {
    ShowMessage(QStringLiteral("マニュアルが見つかりません。"));
    return;
  }
  QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(manual)));
}

void CMainFrame::OnAppAbout() {
  CAboutDlg dialog(DriverStatus(), this);
  dialog.exec();
}

void CMainFrame::CursorStep(int buttonId, uint32_t position) {
  // Focus leaves the button so that a held key cannot repeat the step before the next
  // update pass has looked at the cursor again.
  infoBar_->Field(info_bar_ids::kCursorTime)->setFocus();
  infoBar_->CursorButton(buttonId)->setEnabled(false);
  view_->MoveCursor(position);
}

void CMainFrame::OnCursorBack() {
  const uint32_t cursor = view_->CursorPos();
  // The cursor is unsigned, so position 0 is checked first to avoid wrapping below zero.
  if (cursor > 0) CursorStep(info_bar_ids::kCursorBack, cursor - 1);
}

void CMainFrame::OnCursorForward() {
  const uint32_t cursor = view_->CursorPos();
  // The cursor may reach SampleCount itself, one past the last sample.
  if (cursor < doc_->SampleCount()) CursorStep(info_bar_ids::kCursorForward, cursor + 1);
}

void CMainFrame::OnCursorHalfBack() {
  const uint32_t cursor = view_->CursorPos();
  const uint32_t half = view_->WindowLength() / 2;
  // A step is half the view's window; with a window of 100, a cursor at 80 goes to 30 and one at
  // 30 goes to 0.
  if (cursor > 0) CursorStep(info_bar_ids::kCursorHalfBack, cursor < half ? 0 : cursor - half);
}

void CMainFrame::OnCursorHalfForward() {
  const uint32_t cursor = view_->CursorPos();
  const uint32_t half = view_->WindowLength() / 2;
  const uint32_t count = doc_->SampleCount();
  // The forward step stops at the count; with a count of 1000 and a half-window of 50, a cursor at
  // 980 goes to 1000.
  if (cursor < count)
    CursorStep(info_bar_ids::kCursorHalfForward, cursor + half > count ? count : cursor + half);
}

void CMainFrame::OnCursorToPosition() {
  // All three time position commands share one routine and differ only in the target.
  RunTimePositionCommand(this, TimePositionTarget::kMoveCursor, *doc_, *view_);
}

void CMainFrame::OnTimeMarkPlaceAt() {
  RunTimePositionCommand(this, TimePositionTarget::kPlaceTimeMark, *doc_, *view_);
}

void CMainFrame::OnTimeMarkMoveTo() {
  RunTimePositionCommand(this, TimePositionTarget::kMoveTimeMark, *doc_, *view_);
}

void CMainFrame::RunViewCommand(int id) {
  view_->RunCommand(id);
}

void CMainFrame::OnRangeChange() {
  SelectRange(infoBar_->RangeIndex());
}

bool StartMainWindow(int instanceSetting, const QStringList& commandLine) {
  // The frame has no parent; WA_DeleteOnClose deletes it once the close is accepted.
  auto* frame = new CMainFrame;
  frame->setAttribute(Qt::WA_DeleteOnClose);
  // Without a window manager a maximised request is not honoured; start at the screen's
  // full working area so the view's layout is made for the largest client area either way.
  if (const QScreen* screen = frame->screen()) frame->setGeometry(screen->availableGeometry());
  frame->showMaximized();
  // This title stands until SelectInstrument replaces it with the instrument tag.
  frame->setWindowTitle(QStringLiteral("ZEL"));
  frame->SelectInstrument(instanceSetting);
  // Only the first command-line argument is tried, and only if it ends in "zel".
  if (!commandLine.isEmpty()) frame->OpenIfWaveformFile(commandLine.first());
  // The function returns true in every case.
  return true;
}

}  // namespace zel
