#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "app/WaveformSession.h"
#include "model/ViewState.h"

namespace zel {

// The view of a session's waveform as zeltool sees it: the one the file brought, or, for a new
// file and a file of another layout kind, that of a freshly reset 1022 × 600 view (made once,
// when first asked for, and kept in the session).
const ViewState& ToolView(WaveformSession& session);
// Where the main window's view puts the cursor when it opens the session's file.
uint32_t ToolCursorPosition(WaveformSession& session);
// Saves the session with ToolView() as its view (to a lent waveform: see LentWaveform).
FileResult SaveToolFile(WaveformSession& session, const std::filesystem::path& path);

// The calendar clock of the tool: the environment variable ZELTOOL_TIME (whole seconds since
// 1970) fixes it, so that stamps and noise can be reproduced; otherwise the real clock.
const Clock& ToolClock();
// Fixes the tool's calendar second for this process (nothing: back to ZELTOOL_TIME or the
// real clock).
void SetToolClock(std::optional<int64_t> seconds);
// False with a message when ZELTOOL_TIME is set but is not a whole number of seconds.
bool CheckToolClock(std::string& error);

}  // namespace zel
