#pragma once

#include <string>

#include "model/ViewState.h"

namespace zel {

class CTAMDoc;
struct Spectrum;

// zeltool draws pictures through the windows' own Qt code, which lives in a library of its
// own (zeltool-render.so, next to the program) that only the picture commands load: every
// other command runs without Qt, on any display or none.

// The library's entry point, a plain function under this name.
inline constexpr const char* kRenderEntryName = "ZeltoolRenderPng";
using RenderEntry = bool (*)(CTAMDoc& doc, const ViewState* state, int width, int height,
                             const std::string& path, std::string& error);

inline constexpr const char* kSpectrumEntryName = "ZeltoolSpectrumPng";
using SpectrumEntry = bool (*)(const Spectrum& spectrum, bool logAxis, int width, int height,
                               const std::string& path, std::string& error);

inline constexpr const char* kPictureNameEntryName = "ZeltoolPictureNameKnown";
using PictureNameEntry = bool (*)(const std::string& path);

// Loads the library and asks whether it draws a picture of this name (.png, .svg, .pdf in
// any letter case) into `known`. False with a message when the library cannot be loaded.
bool PictureNameThroughPart(const std::string& path, bool& known, std::string& error);

// Loads the library and draws `doc` into a picture file (its format by the name's extension) as the
// view shows it (`state` restored, or a reset view when null). False with a message when the
// library cannot be loaded or the file cannot be written.
bool RenderThroughPart(CTAMDoc& doc, const ViewState* state, int width, int height,
                       const std::string& path, std::string& error);

// Loads the library and draws the spectrum window's picture into a PNG file.
bool SpectrumThroughPart(const Spectrum& spectrum, bool logAxis, int width, int height,
                         const std::string& path, std::string& error);

}  // namespace zel
