#pragma once

#include <QRectF>
#include <QString>

class QIODevice;
class QPainter;

namespace zel {

class CTAMView;

// Pictures of the waveform view outside the window: the view's own pixels as PNG, and the
// same drawing as shapes and text (no bitmap) for SVG, PDF, the printer and the clipboard.

enum class PictureFormat { Png, Svg, Pdf, Unknown };

// By the file name's extension, in any letter case.
PictureFormat PictureFormatOf(const QString& path);

// Paints what the view shows as vector shapes and text, scaled into `target` with the
// image's proportions kept. Rasterised at its own size it gives the view's pixels (text
// aside, which the output device draws).
void PaintViewVector(QPainter& painter, const CTAMView& view, const QRectF& target);

// Writes the view in a format onto a device open for writing. False when it cannot be drawn.
bool WriteViewPicture(const CTAMView& view, PictureFormat format, QIODevice& device);

// Writes the view as the extension says: PNG (pixels as shown), SVG or PDF (vector, one
// page the size of the view). The old file is replaced only once the new one is complete.
// False with the reason.
bool SaveViewPicture(const CTAMView& view, const QString& path, QString& error);

}  // namespace zel
