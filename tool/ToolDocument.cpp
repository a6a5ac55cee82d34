#include "tool/ToolDocument.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "view/ViewStateRules.h"

namespace zel {

namespace {

constexpr const char* kClockVariable = "ZELTOOL_TIME";

std::optional<int64_t> FixedSeconds() {
  const char* text = std::getenv(kClockVariable);
  if (text == nullptr) return std::nullopt;
  int64_t seconds = 0;
  const char* end = text + std::strlen(text);
  const auto result = std::from_chars(text, end, seconds);
  if (result.ec != std::errc() || result.ptr != end || end == text) return std::nullopt;
  return seconds;
}

}  // namespace

const Clock& ToolClock() {
  static const std::optional<int64_t> seconds = FixedSeconds();
  if (!seconds) return SystemClock();
  static const FixedClock fixed(*seconds);
  return fixed;
}

bool CheckToolClock(std::string& error) {
  if (std::getenv(kClockVariable) == nullptr || FixedSeconds()) return true;
  error = std::string(kClockVariable) + " must be a whole number of seconds";
  return false;
}

const ViewState& ToolView(WaveformSession& session) {
  if (session.ViewNeedsReset()) session.SetView(FreshViewState(session.Doc().SampleCount()));
  return session.View();
}

uint32_t ToolCursorPosition(WaveformSession& session) {
  // Where the main window's view puts the cursor when it opens the file.
  return RestoredViewState(ToolView(session), ComputeViewLayout(kFreshViewWidth, kFreshViewHeight),
                           session.Doc().SampleCount())
      .cursorPos;
}

FileResult SaveToolFile(WaveformSession& session, const std::filesystem::path& path) {
  ToolView(session);
  return session.Save(path);
}

}  // namespace zel
