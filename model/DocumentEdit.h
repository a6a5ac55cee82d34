#pragma once

#include <cstdint>
#include <optional>

#include "model/EditHistory.h"

namespace zel {

class CTAMDoc;

// One undoable change of the document's samples or timing, however it is made (a dialog's
// apply, a drawn stroke, a total-time change). Made, it takes the document's backup; the
// samples are then written through Samples() and the timing changed through SetTiming, as
// often as the edit needs; Commit records it all as one undo step (edit counter, revision
// stamp, modified flag) and tells the document's subscribers. An edit destroyed without
// Commit puts the document back as it was and tells nobody. One edit at a time per document.
class DocumentEdit {
 public:
  explicit DocumentEdit(CTAMDoc& doc);
  DocumentEdit(const DocumentEdit&) = delete;
  DocumentEdit& operator=(const DocumentEdit&) = delete;
  ~DocumentEdit();

  CTAMDoc& Document() { return doc_; }
  // The document's waveform, MaxSamples entries; the edit writes within its sample count.
  double* Samples();
  // Keeps the samples by index and zero-fills a longer tail. Refuses (false, nothing changed)
  // what the document's SetTiming refuses.
  bool SetTiming(uint32_t samplingTimeNs, uint32_t count);
  // Records the edit. span names the stretch it was made on, which the view shows and a redo
  // hands back; by default the samples that changed (a timing change: the whole waveform).
  void Commit(std::optional<EditRange> span = std::nullopt);

 private:
  CTAMDoc& doc_;
  const uint32_t samplingTimeBefore_;  // ns
  const uint32_t countBefore_;
  bool timingSet_ = false;  // the edit is a timing change, even to the same timing
  bool committed_ = false;
};

}  // namespace zel
