#pragma once

#include <QObject>
#include <QString>
#include <memory>

#include "gui/dialogs/output/InstrumentBinding.h"
#include "instrument/DriverLibrary.h"
#include "model/ChangeNotifier.h"

class QWidget;

namespace zel {

class COutputDlg;
class CTAMDoc;

// The output window's whole life beside the main window: the driver library its links go
// through, the instrument this copy of the program is bound to, and the one "波形出力" window
// while it is open. While it is open the window is handed the document's range changes and
// comes to the front after an edit that leaves samples outside every range; whoever closes
// it, the settings chosen in it go back into the document first.
class OutputWindow : public QObject {
  Q_OBJECT

 public:
  // Without a driver library the one ZEL.INI chooses is bound (LoadChosenDriver).
  OutputWindow(CTAMDoc& doc, std::shared_ptr<DriverLibrary> driver, QWidget* owner);
  ~OutputWindow() override;

  bool DriverLoaded() const { return driver_ && driver_->Loaded(); }
  // What binding the driver library found; kNotTried once it has been let go.
  DriverLibraryStatus DriverStatus() const {
    return driver_ ? driver_->Status() : DriverLibraryStatus{};
  }
  // Closes the window and lets the driver library go (the main window is closing).
  void ReleaseDriver();

  // Binds to an instrument (once, after the main window is shown).
  void SelectInstrument(int maxNumber);
  // "", "[name] " or "[QDM-359指定なし] ", put in front of the document title.
  const QString& InstrumentTag() const { return binding_.tag; }
  bool OutputCommandEnabled() const { return binding_.outputCommandEnabled; }

  // Opens the window for the document titled `title` (without the tag), or brings the open
  // one to the front. Nothing opens when its buffers cannot be had (the window said why).
  void Open(const QString& title);
  // The open window, or nullptr.
  COutputDlg* Dialog() const { return dialog_; }
  void SetDocumentTitle(const QString& title);
  // Copies the open window's settings into the document.
  void TakeBackSettings();
  // Closes the window with its instrument, keeping its settings.
  void Close();

 signals:
  // The window opened, was asked to open again, or closed: the toolbar button shows it.
  void shown(bool open);
  // The user closed the window (Escape or its close box).
  void closedByUser();

 private:
  void FollowDocument(const DocumentChange& change);

  CTAMDoc& doc_;
  QWidget* const owner_;
  std::shared_ptr<DriverLibrary> driver_;
  InstrumentBinding binding_;
  COutputDlg* dialog_ = nullptr;
  ChangeNotifier::Subscription documentChanges_;
};

}  // namespace zel
