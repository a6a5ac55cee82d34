#include "tool/ToolDocument.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <span>
#include <vector>

#include "app/AppInfo.h"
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

ToolDocument::ToolDocument() : doc_(std::make_unique<CTAMDoc>(ToolClock())) {}

bool ToolDocument::New(uint32_t samplingTimeNs, uint32_t count) {
  if (!doc_->NewWaveform(samplingTimeNs, count)) return false;
  flags_ = EditingFlags{};
  applicationTag_.clear();
  ownLayout_ = true;
  layoutKind_ = FileLayoutKind();
  viewFresh_ = true;
  return true;
}

FileResult ToolDocument::Load(const std::filesystem::path& path) {
  // Read straight into the document: a file that cannot be read ends the command anyway.
  WaveformFileContents contents;
  FileResult result = ReadWaveformFile(path, std::span<double>(doc_->Samples(), MaxSamples),
                                       FileLayoutKind(), contents);
  if (!result.ok) return result;
  layoutKind_ = contents.layoutKind;
  ownLayout_ = contents.layoutKind == FileLayoutKind() && contents.creationSettingsRead;
  if (ownLayout_) {
    flags_ = contents.editingFlags;
    applicationTag_ = contents.applicationTag;
    doc_->LoadFromFile(contents.header, contents.outputSettings, contents.creationSettings);
    view_ = contents.viewState;
    viewFresh_ = false;
  } else {
    flags_ = EditingFlags{};
    applicationTag_.clear();
    doc_->LoadBasicFromFile(contents.header, contents.outputSettings);
    viewFresh_ = true;
  }
  return result;
}

FileResult ToolDocument::Save(const std::filesystem::path& path) {
  const ViewState& view = View();
  const FileResult result = WriteWaveformFile(
      path, doc_->GetFileData(), std::span<const double>(doc_->Samples(), doc_->SampleCount()),
      view, flags_, applicationTag_, FileLayoutKind());
  if (result.ok) doc_->MarkSaved();
  return result;
}

const ViewState& ToolDocument::View() {
  if (viewFresh_) {
    view_ = FreshViewState(doc_->SampleCount());
    viewFresh_ = false;
  }
  return view_;
}

uint32_t ToolDocument::CursorPosition() {
  // Where the main window's view puts the cursor when it opens the file.
  return RestoredViewState(View(), ComputeViewLayout(kFreshViewWidth, kFreshViewHeight),
                           doc_->SampleCount())
      .cursorPos;
}

}  // namespace zel
