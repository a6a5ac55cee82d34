#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "file/WaveformFile.h"
#include "model/CTAMDoc.h"
#include "model/EditingFlags.h"
#include "model/ViewState.h"

namespace zel {

// A waveform file as the main window holds it while it is open: the document, the view's
// state, the editing flags and the application tag, with the same rules for loading a file
// of another layout kind (timing and output settings only; default creation settings and
// flags, an empty tag and a freshly reset view). The view state is carried through
// unchanged; a new file and a file of another layout kind get the state of a freshly reset
// 1022 × 600 view.
class ToolDocument {
 public:
  // The clock comes from ToolClock(): stamps and noise draw from it.
  ToolDocument();

  // A zero waveform as File-New makes it; false when the document refuses the timing.
  bool New(uint32_t samplingTimeNs, uint32_t count);
  FileResult Load(const std::filesystem::path& path);
  // Writes through the waveform file writer, which replaces the file only on success.
  FileResult Save(const std::filesystem::path& path);

  CTAMDoc& Doc() { return *doc_; }
  const CTAMDoc& Doc() const { return *doc_; }
  const EditingFlags& Flags() const { return flags_; }
  bool OwnLayout() const { return ownLayout_; }
  int32_t LayoutKind() const { return layoutKind_; }
  // The view's state as saved (made fresh when the file did not bring one).
  const ViewState& View();
  // The view's cursor position: where the main window's dialogs open their edit start.
  uint32_t CursorPosition();

 private:
  std::unique_ptr<CTAMDoc> doc_;
  EditingFlags flags_;
  std::string applicationTag_;
  ViewState view_;
  bool viewFresh_ = false;  // view_ still has to be made by a reset view
  bool ownLayout_ = true;
  int32_t layoutKind_ = 0;
};

// The calendar clock of the tool: the environment variable ZELTOOL_TIME (whole seconds since
// 1970) fixes it, so that stamps and noise can be reproduced; otherwise the real clock.
const Clock& ToolClock();
// False with a message when ZELTOOL_TIME is set but is not a whole number of seconds.
bool CheckToolClock(std::string& error);

}  // namespace zel
