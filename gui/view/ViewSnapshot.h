#pragma once

#include <string>

#include "model/ViewState.h"

namespace zel {

class CTAMDoc;

// The waveform view used without a window on screen, for the command-line tool: the view's
// picture written to a PNG, SVG or PDF file. The header stays free of Qt so that its callers
// need not see it.

// A name ending in .png, .svg or .pdf, in any letter case.
bool PictureNameKnown(const std::string& path);

// Starts the Qt application the view needs, once per process. Chooses the offscreen
// platform when QT_QPA_PLATFORM is unset, so no display is needed. When Qt cannot start
// (a platform without its display, an unknown platform) the process ends with exit
// status 1 and a message saying so, instead of aborting.
void EnsureViewApplication();

// Draws `doc` as the view shows it after the main window opened it: `state` restored (as
// for a file of the program's own layout), or a reset view when `state` is null. Writes the
// picture as the path's extension says: .png (the view's pixels), .svg or .pdf (vector);
// the old file is replaced only once the new one is complete. False with a message when
// the extension is none of them or the file cannot be written.
bool RenderViewPicture(CTAMDoc& doc, const ViewState* state, int width, int height,
                       const std::string& path, std::string& error);

}  // namespace zel
