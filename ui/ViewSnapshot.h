#pragma once

#include <string>

#include "model/ViewState.h"

namespace zel {

class CTAMDoc;

// The waveform view used without a window on screen, for the command-line tool: the state
// of a freshly reset view and the view's picture written to a PNG, SVG or PDF file. The header
// stays free of Qt so that its callers need not see it.

// The client area a new waveform file's view state is made for.
inline constexpr int kFreshViewWidth = 1022;
inline constexpr int kFreshViewHeight = 600;

// A name ending in .png, .svg or .pdf, in any letter case.
bool PictureNameKnown(const std::string& path);

// Starts the Qt application the view needs, once per process. Chooses the offscreen
// platform when QT_QPA_PLATFORM is unset, so no display is needed.
void EnsureViewApplication();

// The state a view of a width × height client area has right after ResetView on `doc`:
// whole waveform shown, cursor at 0, empty history, zoom table for the sample count.
ViewState FreshViewState(CTAMDoc& doc, int width = kFreshViewWidth, int height = kFreshViewHeight);

// Draws `doc` as the view shows it after the main window opened it: `state` restored (as
// for a file of the program's own layout), or a reset view when `state` is null. Writes the
// picture as the path's extension says: .png (the view's pixels), .svg or .pdf (vector);
// the old file is replaced only once the new one is complete. False with a message when
// the extension is none of them or the file cannot be written.
bool RenderViewPicture(CTAMDoc& doc, const ViewState* state, int width, int height,
                       const std::string& path, std::string& error);

}  // namespace zel
