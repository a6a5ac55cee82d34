/*
 * Turns the view into printed pages, image files and clipboard data, each drawn from the same
 * CTAMView by the view-picture functions. Print asks for a printer and then calls PrintOn. Save
 * runs a file dialog, completes the name's suffix and writes the file. It remembers the folder in
 * lastFolder_ for the next proposal.
 */
#include "gui/frame/ViewPictures.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeData>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include "gui/view/CTAMView.h"
#include "gui/view/ViewPicture.h"

namespace zel {

void ViewPictures::Print() {
  QPrinter printer(QPrinter::HighResolution);
  QPrintDialog dialog(&printer, parent_);
  if (dialog.exec() == QDialog::Accepted) PrintOn(printer);
}

void ViewPictures::PrintOn(QPrinter& printer) const {
  QPainter painter(&printer);
  // The painter's origin is the printable area's top-left, so the page rectangle starts at (0, 0)
  // with that area's size in printer pixels.
  const QRect page(QPoint(0, 0), printer.pageLayout().paintRectPixels(printer.resolution()).size());
  PaintViewVector(painter, view_, page);
}

std::optional<QString> ViewPictures::Save(const QString& documentName,
                                          const QString& documentFile) {
  // The proposal prefers the last save folder, then the document's folder, then the home folder.
  const QString folder = !lastFolder_.isEmpty()    ? lastFolder_
                         : !documentFile.isEmpty() ? QFileInfo(documentFile).absolutePath()
                                                   : QDir::homePath();
  const QString proposed =
      QDir(folder).filePath(QFileInfo(documentName).completeBaseName() + QStringLiteral(".png"));
  QFileDialog dialog(parent_, QString(), proposed,
                     QStringLiteral("PNG (*.png);;SVG (*.svg);;PDF (*.pdf)"));
  dialog.setObjectName(QStringLiteral("saveImage"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(QStringLiteral("png"));
  // The suffix follows the chosen type unless the name already has one of the three.
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                   [&dialog](const QString& filter) {
                     // Takes the text between the first dot and the closing bracket: "SVG (*.svg)"
                     // gives "svg".
                     dialog.setDefaultSuffix(filter.section(QLatin1Char('.'), 1, 1).chopped(1));
                   });
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  QString path = dialog.selectedFiles().first();
  // A name without a recognised suffix gets the dialog's current default, so "wave" saved under
  // the PDF filter becomes "wave.pdf".
  if (PictureFormatOf(path) == PictureFormat::Unknown)
    path += QLatin1Char('.') + dialog.defaultSuffix();
  // The folder is remembered before writing, so a failed write still keeps it.
  lastFolder_ = QFileInfo(path).absolutePath();
  QString error;
  if (!SaveViewPicture(view_, path, error)) return error;
  return std::nullopt;
}

void ViewPictures::CopyToClipboard() const {
  // With no image, the clipboard is left unchanged.
  if (view_.Image().isNull()) return;
  auto* data = new QMimeData;
  data->setImageData(view_.Image());
  QBuffer svg;
  svg.open(QIODevice::WriteOnly);
  // The SVG form is added only when it could be written; the clipboard takes ownership of data.
  if (WriteViewPicture(view_, PictureFormat::Svg, svg))
    data->setData(QStringLiteral("image/svg+xml"), svg.data());
  QApplication::clipboard()->setMimeData(data);
}

}  // namespace zel
