#pragma once

#include <cstdint>

#include "model/EditHistory.h"

namespace zel {

// Why the document changed.
enum class ChangeCause : uint8_t {
  Edit,            // an edit was recorded as a new undo step
  Undo,            // the latest edit was taken back
  Redo,            // the edit last undone was made again
  Replaced,        // New or Open: another waveform with no history, saved as it stands
  OutputSettings,  // the output settings or their saved copy
  Saved,           // the document now counts as saved
};

// What one change of the document touched, as its subscribers are told. New and Open touch
// everything; an edit, an undo and a redo name the samples that differ from before.
struct DocumentChange {
  ChangeCause cause = ChangeCause::Edit;
  EditKind kind = EditKind::Samples;  // Edit, Undo, Redo: the kind of the step
  EditRange samples;                  // the samples whose values changed (none: start = end)
  bool timing = false;                // the sampling time or the sample count
  bool outputSettings = false;
  bool history = false;    // what Undo and Redo can do
  bool fileState = false;  // the modified flag, the edit counter or the saved state
  EditRange span;          // Edit, Redo: the stretch the edit was made on, for the view

  // Whether samples start … end - 1 may read differently now.
  bool Touches(uint32_t start, uint32_t end) const {
    return timing || (samples.start < end && start < samples.end);
  }
};

}  // namespace zel
