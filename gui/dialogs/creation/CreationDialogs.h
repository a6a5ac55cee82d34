#pragma once

#include <cstdint>
#include <optional>

#include "forms/DialogRunner.h"

class QWidget;

namespace zel {

class CTAMDoc;

// The document's runners of the creation dialogs: each opens its dialog modally at the
// cursor index through RunEditDialog and gives the edited span after an apply (nothing
// after a cancel, and nothing changed in the document then).
std::optional<EditSpan> RunSineDialog(CTAMDoc& doc, uint32_t cursorIndex, QWidget* parent);
std::optional<EditSpan> RunRectangleDialog(CTAMDoc& doc, uint32_t cursorIndex, QWidget* parent);
std::optional<EditSpan> RunDcDialog(CTAMDoc& doc, uint32_t cursorIndex, QWidget* parent);
std::optional<EditSpan> RunRampDialog(CTAMDoc& doc, uint32_t cursorIndex, QWidget* parent);
std::optional<EditSpan> RunExponentialDialog(CTAMDoc& doc, uint32_t cursorIndex, QWidget* parent);
std::optional<EditSpan> RunNoiseDialog(CTAMDoc& doc, uint32_t cursorIndex, QWidget* parent);
// The formula dialog remembers its period and last formulas in the settings file, read
// when it opens and written after an apply.
std::optional<EditSpan> RunFormulaDialog(CTAMDoc& doc, uint32_t cursorIndex, QWidget* parent);

}  // namespace zel
