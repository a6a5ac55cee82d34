/*
 * Keeps the output dialog beside the main window. The constructor loads a driver when none is
 * given and subscribes to document changes. SelectInstrument fills the binding that Open hands to
 * the dialog's link, and Close copies the dialog's settings back before tearing it down. dialog_
 * is the only record that the window is open, and shown reports each open and close.
 */
#include "gui/frame/OutputWindow.h"

#include <utility>

#include "app/AppInfo.h"
#include "app/Startup.h"
#include "gui/dialogs/output/COutputDlg.h"
#include "instrument/DriverLink.h"
#include "instrument/ProgramDriver.h"
#include "model/CTAMDoc.h"

namespace zel {

OutputWindow::OutputWindow(CTAMDoc& doc, std::shared_ptr<DriverLibrary> driver, QWidget* owner)
    : QObject(owner), doc_(doc), owner_(owner), driver_(std::move(driver)) {
  if (!driver_) driver_ = LoadProgramDriver(Profile(), ExecutablePath());
  documentChanges_ = doc_.Subscribe([this](const DocumentChange& c) { FollowDocument(c); });
}

// The window reads the document, so it goes before the document does.
OutputWindow::~OutputWindow() {
  delete dialog_;
}

void OutputWindow::ReleaseDriver() {
  Close();
  driver_.reset();
}

void OutputWindow::SelectInstrument(int maxNumber) {
  InstrumentBinding binding;
  // The binding is filled in a local first, so binding_ changes only once the call returns.
  zel::SelectInstrument(maxNumber, driver_.get(), owner_, binding);
  binding_ = binding;
}

void OutputWindow::FollowDocument(const DocumentChange& change) {
  if (!dialog_) return;
  if (change.outputSettings) dialog_->SetRange(doc_.OutputRange());
  // Only an edit or a redo brings the window forward; other causes, such as undo, leave it where
  // it is.
  if ((change.cause == ChangeCause::Edit || change.cause == ChangeCause::Redo) &&
      doc_.OutOfAllRanges())
    dialog_->BringToFront();
}

void OutputWindow::Open(const QString& title) {
  if (dialog_) {
    dialog_->BringToFront();
    // A click on the button has just released it; it stays down while the window is open.
    emit shown(true);
    return;
  }
  auto* dialog =
      new COutputDlg(doc_, std::make_unique<DriverLink>(driver_, binding_.serial.toStdString()),
                     binding_.serial, binding_.name, title, owner_);
  // On failure dialog_ stays null and no shown signal goes out, so the next Open tries again from
  // the start.
  if (!dialog->Initialize()) {
    delete dialog;
    return;
  }
  // A close the dialog asks for goes through Close, so its settings are kept, and only then is the
  // owner told.
  connect(dialog, &COutputDlg::closeRequested, this, [this] {
    Close();
    emit closedByUser();
  });
  dialog_ = dialog;
  dialog->show();
  emit shown(true);
}

void OutputWindow::SetDocumentTitle(const QString& title) {
  if (dialog_) dialog_->SetDocumentTitle(title);
}

void OutputWindow::TakeBackSettings() {
  if (!dialog_) return;
  dialog_->ValidateSettings();
  doc_.SetOutputSettings(dialog_->Settings());
}

void OutputWindow::Close() {
  if (dialog_) {
    TakeBackSettings();
    // dialog_ is cleared before the connection closes, so document changes that arrive from then
    // on no longer reach this dialog.
    COutputDlg* dialog = std::exchange(dialog_, nullptr);
    dialog->CloseConnection();
    dialog->hide();
    // Later, because the window itself may be asking to be closed.
    dialog->deleteLater();
  }
  // Sent even when nothing was open, so the toolbar button is released either way.
  emit shown(false);
}

}  // namespace zel
