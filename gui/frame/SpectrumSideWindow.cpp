#include "gui/frame/SpectrumSideWindow.h"

#include "gui/dialogs/spectrum/CSpectrumDlg.h"

namespace zel {

SpectrumSideWindow::SpectrumSideWindow(const CTAMDoc& doc, const CTAMView& view, QWidget* owner)
    : doc_(doc), view_(view), owner_(owner) {}

// The window reads the document and the view, so it goes before they do.
SpectrumSideWindow::~SpectrumSideWindow() {
  delete dialog_;
}

void SpectrumSideWindow::Show() {
  if (!dialog_) dialog_ = new CSpectrumDlg(doc_, view_, owner_);
  dialog_->show();
  dialog_->raise();
  dialog_->activateWindow();
  dialog_->Follow();
}

void SpectrumSideWindow::Follow() {
  if (dialog_) dialog_->Follow();
}

}  // namespace zel
