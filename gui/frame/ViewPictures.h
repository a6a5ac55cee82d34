#pragma once

#include <QString>
#include <optional>

class QPrinter;
class QWidget;

namespace zel {

class CTAMView;

// The view as a picture the user takes away: printed, saved as a PNG, SVG or PDF file, or
// copied to the clipboard.
class ViewPictures {
 public:
  ViewPictures(const CTAMView& view, QWidget* parent) : view_(view), parent_(parent) {}

  // The print dialog, then the view as shapes and text on the chosen printer.
  void Print();
  // The view onto a printer that has been set up already.
  void PrintOn(QPrinter& printer) const;
  // The file dialog, proposing the document's name in the folder a picture was last saved
  // to, or else the document file's own folder (documentFile, empty for a new waveform);
  // the reason when the file could not be written, nothing when it was or the user cancelled.
  std::optional<QString> Save(const QString& documentName, const QString& documentFile);
  // The pixels for every program, and the vector drawing for those that take SVG.
  void CopyToClipboard() const;

 private:
  const CTAMView& view_;
  QWidget* const parent_;
  QString lastFolder_;  // where the last picture went
};

}  // namespace zel
