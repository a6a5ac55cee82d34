#pragma once

#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <memory>

#include "app/WaveformSession.h"
#include "gui/frame/CommandTable.h"
#include "instrument/DriverLibrary.h"
#include "model/ChangeNotifier.h"

class QLabel;
class QPrinter;
class QToolBar;

namespace zel {

class CInfoBar;
class COutputDlg;
class CSpectrumDlg;
class OutputWindow;
class RecentFilesMenu;
class SpectrumSideWindow;
class CTAMDoc;
class CTAMView;
class ViewPictures;

// The program's only top-level window: menus, toolbar, status bar and information bar
// around the waveform view. It runs every command from the command table and carries out
// the file commands (New, Open, Save, Save As, dropped files, closing) with the prompt for
// unsaved changes. It holds the file path and the waveform session (document, editing flags,
// tag and the view's saved state). The output window with the instrument binding, the
// spectrum window and the view's pictures are classes of their own that it owns.
class CMainFrame : public QMainWindow {
  Q_OBJECT

 public:
  // `driver` is the driver library the output window opens its links through; without one
  // the frame binds the one ZEL.INI chooses (LoadChosenDriver).
  explicit CMainFrame(QWidget* parent = nullptr, std::shared_ptr<DriverLibrary> driver = nullptr);
  ~CMainFrame() override;

  CTAMDoc& Document() { return *doc_; }
  CTAMView& View() { return *view_; }
  CInfoBar& InfoBar() { return *infoBar_; }
  CommandTable& Commands() { return *commands_; }
  QToolBar* ToolBar() const { return toolBar_; }

  const QString& FilePath() const { return filePath_; }
  const EditingFlags& Flags() const { return session_.Flags(); }
  const WaveformSession& Session() const { return session_; }
  // The document title: the instrument tag, then the file name or "無題".
  QString DocumentTitle() const;

  bool LoadFile(const QString& path);
  bool SaveFile(const QString& path);
  // Asks about unsaved changes; true when the caller may go on.
  bool ConfirmSave();
  void SelectRange(int index);
  // Opens a file named on the command line or dropped on the window when its name ends in
  // "zel" in any letter case; any other name is ignored without a message.
  void OpenIfWaveformFile(const QString& path);
  // Files dropped on the window: after the prompt for unsaved changes, the first of them is
  // opened under the same name rule.
  void OpenDroppedFiles(const QStringList& paths);
  // A file of the recent-file list: opened as Open opens a chosen file; a file that no
  // longer exists leaves the list.
  void OpenRecentFile(const QString& path);
  RecentFilesMenu& RecentFileItems() { return *recentFiles_; }
  // Prints the view as shapes and text onto a printer that has been set up already.
  void PrintView(QPrinter& printer);

  // Binds this copy of the program to an instrument (once, after the window is shown).
  void SelectInstrument(int maxNumber);
  bool DeviceLibraryLoaded() const;
  // What binding the driver library found; kNotTried once the window has closed.
  DriverLibraryStatus DriverStatus() const;
  // The open output dialog, or nullptr.
  COutputDlg* OutputDialog() const;
  // Copies the open output dialog's settings into the document.
  void TakeBackOutputSettings();
  // Closes the output dialog with its instrument and releases the toolbar button.
  void CloseOutputWindow();

  // One pass over every command's enable rule.
  void UpdateCommands();
  CommandState CurrentCommandState() const;

  // Command handlers, run through the command table.
  void OnFileNew();
  void OnFileOpen();
  void OnFileSave();
  void OnFileSaveAs();
  void OnFilePrint();
  void OnFileSaveImage();
  void OnEditCopyImage();
  void OnAppExit();
  void OnEditUndo();
  void OnEditRedo();
  void OnEditLock();
  void OnEditChangeTotalTime();
  void OnAppAbout();
  // Opens the HTML manual (installed, or the build tree's) in the desktop's browser.
  void OnHelpManual();
  // The creation dialogs, opened at the cursor; the view shows an applied edit by itself.
  void OnWaveSine();
  void OnWaveRectangle();
  void OnWaveDc();
  void OnWaveRamp();
  void OnWaveExponential();
  void OnWaveNoise();
  void OnWaveFormula();
  void OnWaveModify();
  void OnWaveExternal();
  // The table import step before the external data conversion.
  void OnWaveTable();
  void OnCursorBack();
  void OnCursorForward();
  void OnCursorHalfBack();
  void OnCursorHalfForward();
  void OnCursorToPosition();
  void OnTimeMarkPlaceAt();
  void OnTimeMarkMoveTo();
  void OnRangeChange();
  // The zoom, cursor and time-mark commands are carried out by the view.
  template <int Id>
  void OnViewCommand() {
    RunViewCommand(Id);
  }
  void RunViewCommand(int id);
  void OnOutput();
  // Opens the spectrum window, or brings it to the front.
  void OnViewSpectrum();
  // The open spectrum window, or nullptr.
  CSpectrumDlg* SpectrumWindow() const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildMenus();
  void BuildToolBar();
  void BuildStatusBar();
  void ScheduleUpdate();
  void SetFilePath(const std::filesystem::path& path);
  bool SaveFileAt(const std::filesystem::path& path);
  void UpdateCaption();
  QString BareTitle() const;
  bool SaveAs();
  // Remembers a file opened or saved, and its folder, in the profile.
  void RememberFile(const std::filesystem::path& path);
  void SetOutputButtonDown(bool down);
  void CursorStep(int buttonId, uint32_t position);
  void ShowMessage(const QString& text, bool warning = false);

  WaveformSession session_;
  CTAMDoc* const doc_;  // the session's document
  CTAMView* view_ = nullptr;
  CInfoBar* infoBar_ = nullptr;
  CommandTable* commands_ = nullptr;
  QToolBar* toolBar_ = nullptr;
  RecentFilesMenu* recentFiles_ = nullptr;
  bool updateScheduled_ = false;

  QString filePath_;                 // shown; fileBytes_ decoded as well as it can be
  std::filesystem::path fileBytes_;  // the file's name as the file system has it
  // The side windows read the document, so they are declared after it and go first.
  std::unique_ptr<OutputWindow> output_;
  std::unique_ptr<SpectrumSideWindow> spectrum_;
  std::unique_ptr<ViewPictures> pictures_;
  ChangeNotifier::Subscription documentChanges_;
};

// The main window's start-up: creates the frame, shows it and opens a file named on the
// command line. instanceSetting is 1 … 255. Gives false when start-up fails.
bool StartMainWindow(int instanceSetting, const QStringList& commandLine);

}  // namespace zel
