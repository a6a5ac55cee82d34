#pragma once

class QWidget;

namespace zel {

class CSpectrumDlg;
class CTAMDoc;
class CTAMView;

// The spectrum window beside the main window: made when first asked for and kept, hidden when
// the user closes it, until the main window goes.
class SpectrumSideWindow {
 public:
  SpectrumSideWindow(const CTAMDoc& doc, const CTAMView& view, QWidget* owner);
  SpectrumSideWindow(const SpectrumSideWindow&) = delete;
  SpectrumSideWindow& operator=(const SpectrumSideWindow&) = delete;
  ~SpectrumSideWindow();

  // Opens the window, or brings it to the front.
  void Show();
  // The window's spectrum of the shown part follows the view's window.
  void Follow();
  // The window once it has been made, or nullptr.
  CSpectrumDlg* Dialog() const { return dialog_; }

 private:
  const CTAMDoc& doc_;
  const CTAMView& view_;
  QWidget* const owner_;
  CSpectrumDlg* dialog_ = nullptr;
};

}  // namespace zel
