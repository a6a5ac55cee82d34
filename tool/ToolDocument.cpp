#include "tool/ToolDocument.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "tool/ToolFile.h"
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

std::optional<int64_t> setSeconds;

// The second set in the process first, then the environment's, then the real one: read at
// every stamp, so a caller in the same process can fix or free it between commands.
class ToolCalendar : public Clock {
 public:
  int64_t Seconds() const override {
    if (setSeconds) return *setSeconds;
    static const std::optional<int64_t> fixed = FixedSeconds();
    return fixed ? *fixed : SystemClock().Seconds();
  }
};

}  // namespace

const Clock& ToolClock() {
  static const ToolCalendar calendar;
  return calendar;
}

void SetToolClock(std::optional<int64_t> seconds) {
  setSeconds = seconds;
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
  if (WaveformSession* lent = LentWaveformNamed(path.string())) {
    if (lent != &session) *lent = std::move(session);
    return {true, ""};
  }
  return session.Save(path);
}

}  // namespace zel
