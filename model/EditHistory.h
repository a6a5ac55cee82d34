#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>
#include <vector>

namespace zel {

// A stretch of positions start … end - 1.
struct EditRange {
  uint32_t start = 0;
  uint32_t end = 0;
};

// What an undoable edit changed: samples only, or the timing (with the samples it cut off or
// added).
enum class EditKind : uint8_t { Samples, Timing };

// One undoable edit. Only the samples the edit changed are kept, and only for the side
// that is not in the document at the moment: undo and redo swap them with the document's,
// so a step costs one copy of its changed range rather than two.
struct HistoryStep {
  EditKind kind = EditKind::Samples;
  uint32_t first = 0;               // first sample of the changed range
  std::vector<double> other;        // the changed range as the other side has it
  uint32_t samplingTimeBefore = 0;  // ns
  uint32_t countBefore = 0;
  uint32_t samplingTimeAfter = 0;  // ns
  uint32_t countAfter = 0;
  EditRange span;            // the stretch the edit was made on, for the view
  uint64_t stateBefore = 0;  // identities of the document's states on either side,
  uint64_t stateAfter = 0;   // so a return to the saved state reads as unmodified
};

// The document's undo and redo history: the steps done so far, then the undone ones that
// can be redone. A new step drops the redo steps, and the oldest steps go once the kept
// samples exceed the memory budget, so any number of small edits and about 32 edits of
// a whole 262144-sample waveform stay undoable.
class EditHistory {
 public:
  static constexpr size_t kBudgetBytes = size_t{64} << 20;

  // The positions where two runs of samples differ, compared bit for bit (so a NaN
  // equals itself and -0.0 differs from 0.0); empty (start = end) when they are equal.
  static EditRange ChangedRange(std::span<const double> before, std::span<const double> after);
  // What a step holds on to: its kept samples and its own record.
  static size_t StepBytes(const HistoryStep& step);

  void Push(HistoryStep step);
  void Clear();

  bool CanUndo() const { return done_ > 0; }
  bool CanRedo() const { return done_ < steps_.size(); }
  // The step an undo or a redo would take; only while CanUndo or CanRedo.
  HistoryStep& UndoStep() { return steps_[done_ - 1]; }
  const HistoryStep& UndoStep() const { return steps_[done_ - 1]; }
  HistoryStep& RedoStep() { return steps_[done_]; }
  void MarkUndone() { --done_; }
  void MarkRedone() { ++done_; }

  size_t UndoCount() const { return done_; }
  size_t Bytes() const { return bytes_; }

 private:
  std::deque<HistoryStep> steps_;
  size_t done_ = 0;
  size_t bytes_ = 0;
};

}  // namespace zel
