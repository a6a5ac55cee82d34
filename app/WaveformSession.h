#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "file/WaveformFile.h"
#include "model/CTAMDoc.h"
#include "model/EditingFlags.h"
#include "model/ViewState.h"

namespace zel {

// The waveform the program has open: the document, the editing flags, the application tag
// and the view's state, with New, Open and Save as the main window and zeltool both do them.
// New gives a zero waveform with default settings and flags and an empty tag. Open takes a
// file of the program's own layout kind whole; a file of another kind brings only its timing,
// samples and output settings (default creation settings and flags, an empty tag). After New
// and such an Open the view must be made by a freshly reset view, which the owner does and
// hands back with SetView(); otherwise the view is the one the file brought. Save writes the
// view last set, replacing the file only when complete.
class WaveformSession {
 public:
  explicit WaveformSession(const Clock& clock = SystemClock());

  // False (nothing changed) when the document refuses the timing.
  bool New(uint32_t samplingTimeNs, uint32_t count);
  // On failure (nothing changed) the message to show.
  FileResult Open(const std::filesystem::path& path);
  FileResult Save(const std::filesystem::path& path);

  CTAMDoc& Doc() { return *doc_; }
  const CTAMDoc& Doc() const { return *doc_; }
  EditingFlags& Flags() { return flags_; }
  const EditingFlags& Flags() const { return flags_; }
  // The header's tag: raw bytes as they came from the file, never shown.
  const std::string& Tag() const { return tag_; }
  // Whether the last file opened was of the program's own layout kind, and its kind.
  bool OwnLayout() const { return ownLayout_; }
  int32_t LayoutKind() const { return layoutKind_; }

  bool ViewNeedsReset() const { return viewNeedsReset_; }
  const ViewState& View() const { return view_; }
  void SetView(const ViewState& view);

 private:
  std::unique_ptr<CTAMDoc> doc_;
  EditingFlags flags_;
  std::string tag_;
  ViewState view_;
  bool viewNeedsReset_ = false;
  bool ownLayout_ = true;
  int32_t layoutKind_ = 0;
};

}  // namespace zel
