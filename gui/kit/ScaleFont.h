#pragma once

#include <QFont>

namespace zel {

// The 12-pixel fixed-pitch Gothic of the view's scales, the preview labels and the parameter
// figures. Drawn into pixels it goes without antialiasing, so that its strokes stay on the
// pixel grid; vector pictures pass QFont::PreferDefault and keep the smoothing.
QFont ScaleFont(QFont::StyleStrategy strategy = QFont::NoAntialias);

}  // namespace zel
