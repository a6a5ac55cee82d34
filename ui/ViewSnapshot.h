#pragma once

#include <string>

#include "model/ViewState.h"

namespace zel {

class CTAMDoc;

// The waveform view used without a window on screen, for the command-line tool: the view's
// own image written to a PNG file. The header stays free of Qt so that its callers need not
// see it.

// Starts the Qt application the view needs, once per process. Chooses the offscreen
// platform when QT_QPA_PLATFORM is unset, so no display is needed. When Qt cannot start
// (a platform without its display, an unknown platform) the process ends with exit
// status 1 and a message saying so, instead of aborting.
void EnsureViewApplication();

// Draws `doc` as the view shows it after the main window opened it: `state` restored (as
// for a file of the program's own layout), or a reset view when `state` is null. Writes the
// image as PNG; the old file is replaced only once the new one is complete. False with a
// message when the file cannot be written.
bool RenderViewToPng(CTAMDoc& doc, const ViewState* state, int width, int height,
                     const std::string& path, std::string& error);

}  // namespace zel
