#pragma once

#include <string>

#include "model/ViewState.h"

namespace zel {

class CTAMDoc;

// zeltool draws pictures through the view's own Qt code, which lives in a library of its own
// (zeltool-render.so, next to the program) that only the render command loads: every other
// command runs without Qt, on any display or none.

// The library's entry point, a plain function under this name.
inline constexpr const char* kRenderEntryName = "ZeltoolRenderPng";
using RenderEntry = bool (*)(CTAMDoc& doc, const ViewState* state, int width, int height,
                             const std::string& path, std::string& error);

// Loads the library and draws `doc` into a PNG file as the view shows it (`state` restored,
// or a reset view when null). False with a message when the library cannot be loaded or the
// file cannot be written.
bool RenderThroughPart(CTAMDoc& doc, const ViewState* state, int width, int height,
                       const std::string& path, std::string& error);

}  // namespace zel
