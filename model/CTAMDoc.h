#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "base/Random.h"
#include "base/SampleBuffer.h"
#include "model/ChangeNotifier.h"
#include "model/CreationSettings.h"
#include "model/DocumentFileData.h"
#include "model/EditHistory.h"
#include "model/OutputSettings.h"

namespace zel {

// Capacity of every sample array.
inline constexpr uint32_t MaxSamples = 262144;

// The program's single document: one waveform (samples at one sampling time), its output
// settings, the creation dialogs' last values, the undo and redo history, the edit counter
// and two random stamps. The two sample arrays (4 MiB of capacity) are made with the object
// and take memory only where a waveform writes them; an edit allocates only its history step
// (at most EditHistory::kBudgetBytes are kept). New and Open reinitialise it in place.
// Every change of the samples or the timing is a DocumentEdit; whoever shows the document
// subscribes to hear what changed rather than looking for it.
class CTAMDoc {
 public:
  static constexpr uint32_t kSamplingStep = 100;            // ns
  static constexpr uint32_t kMaxSamplingTime100 = 4194304;  // 419 430 400 ns
  static constexpr double kLowestOutputVoltage = -5.0;
  static constexpr double kHighestOutputVoltage = 10.0;

  explicit CTAMDoc(const Clock& clock = SystemClock());
  CTAMDoc(const CTAMDoc&) = delete;
  CTAMDoc& operator=(const CTAMDoc&) = delete;

  bool HasWaveform() const { return hasWaveform_ != 0; }
  bool IsModified() const { return modified_ != 0; }
  uint32_t SampleCount() const { return sampleCount_; }
  int64_t TotalTime() const { return totalTime_; }
  uint32_t SamplingTime() const { return samplingTime100_ * kSamplingStep; }  // ns
  uint32_t SamplingTime100() const { return samplingTime100_; }
  // The waveform, MaxSamples entries. Edits write through DocumentEdit; writing here is
  // neither recorded nor announced, which only suits a waveform nobody shows yet.
  double* Samples() { return samples_.data(); }
  const double* Samples() const { return samples_.data(); }
  int32_t EditCount() const { return editCount_; }
  int32_t SavedEditCount() const { return savedEditCount_; }
  bool UndoAvailable() const { return history_.CanUndo(); }
  bool RedoAvailable() const { return history_.CanRedo(); }
  // The kind of the edit Undo would take back (Samples when there is none).
  EditKind UndoKind() const {
    return UndoAvailable() ? history_.UndoStep().kind : EditKind::Samples;
  }
  const EditHistory& History() const { return history_; }
  int32_t RevisionStamp() const { return revisionStamp_; }
  int32_t CreationStamp() const { return creationStamp_; }
  const std::string& DocumentTag() const { return documentTag_; }

  uint8_t OutputRange() const { return outputSettings_.outputRange; }
  const zel::OutputSettings& OutputSettings() const { return outputSettings_; }
  void SetOutputSettings(const zel::OutputSettings& s);
  const zel::OutputSettings& SavedOutputSettings() const { return savedOutputSettings_; }
  void SetSavedOutputSettings(const zel::OutputSettings& s);
  const zel::CreationSettings& CreationSettings() const { return creationSettings_; }
  void SetCreationSettings(const zel::CreationSettings& s) { creationSettings_ = s; }

  // Refuses (false, nothing changed) a sampling time below 100 ns or above 419 430 400 ns
  // after truncation to whole 100 ns steps, a count above MaxSamples, and a count of 0.
  bool SetTiming(uint32_t samplingTimeNs, uint32_t count);
  // A zero waveform with default output and creation settings and fresh stamps.
  bool NewWaveform(uint32_t samplingTimeNs, uint32_t count);
  // Keeps the samples by index, zero-fills a longer tail; one undoable edit.
  bool ChangeTotalTime(uint32_t samplingTimeNs, uint32_t count);

  // False when nothing can be undone; otherwise the latest edit is taken back and *kind
  // (if given) gets its kind. The edit counter goes down by one.
  bool Undo(EditKind* kind = nullptr);
  // False when nothing undone can be made again; otherwise the edit last undone is made
  // again, the edit counter goes up by one, *kind gets its kind and *span its stretch.
  bool Redo(EditKind* kind = nullptr, EditRange* span = nullptr);

  // Every change from now on, until the subscription ends. Listening changes nothing.
  [[nodiscard]] ChangeNotifier::Subscription Subscribe(ChangeNotifier::Listener listener) const {
    return notifier_.Subscribe(std::move(listener));
  }

  // After a successful save: samples and output settings count as saved, and returning to
  // this state by undo or redo makes the document unmodified again.
  void MarkSaved();
  bool RangeChanged() const;
  // Bytes 0-4 of the output settings against the saved copy; the range is not compared.
  bool OutputSettingsChanged() const;
  void SetOutputRange(uint8_t range);

  // A pseudo-random stamp 0 … 32767 drawn from the clock's current second.
  int32_t NewStamp() const;

  DocumentFileData GetFileData() const;
  // Takes over a fully read file with its samples (at most MaxSamples are taken).
  void LoadFromFile(const DocumentHeader& header, const zel::OutputSettings& output,
                    const zel::CreationSettings& creation, std::span<const double> samples);
  // Takes over the timing and samples of a file of another layout kind; everything else as
  // for New.
  void LoadBasicFromFile(const DocumentHeader& header, const zel::OutputSettings& output,
                         std::span<const double> samples);

  // True if any valid sample lies below -5 V or above +10 V (the union of both ranges).
  bool OutOfAllRanges() const;

 private:
  friend class DocumentEdit;

  // Zeroes the samples over the whole capacity and empties the history; both edit counters
  // become 0.
  void ClearWaveform();
  void TakeBackup(uint32_t count);
  // Backs up the samples count - 1 and below that the backup does not reach yet.
  void ExtendBackup(uint32_t count);
  void RecordEdit(HistoryStep step, std::optional<EditRange> span);
  // An edit given up: the backed-up samples and the timing as they were before it.
  void RollBack(uint32_t samplingTimeNs, uint32_t count);
  // Puts the step's kept samples in and the document's out (undo and redo alike).
  void SwapSamples(HistoryStep& step);
  void CountEdit(int32_t step);
  // After an undo or a redo of the step: what the subscribers are told.
  void AnnounceStep(ChangeCause cause, const HistoryStep& step);
  void UpdateModified();
  // New and Open: no history, and the state now in the document is the saved one.
  void StartHistory();
  void TakeFileTiming(const DocumentHeader& header, std::span<const double> samples);
  void AnnounceReplaced();
  void AnnounceOutputSettings();

  const Clock& clock_;
  uint8_t hasWaveform_ = 0;
  uint8_t modified_ = 0;
  int64_t totalTime_ = 0;
  uint32_t sampleCount_ = 0;
  uint32_t samplingTime100_ = 0;
  uint32_t samplingStep_ = kSamplingStep;
  uint32_t reserved_ = 0;
  int32_t revisionStamp_ = 0;
  int32_t creationStamp_ = 0;
  SampleBuffer<MaxSamples> samples_;
  std::string documentTag_;
  SampleBuffer<MaxSamples> editBackup_;
  uint32_t backupCount_ = 0;  // entries of editBackup_ the last backup filled
  EditHistory history_;
  uint64_t state_ = 0;  // identity of the samples and timing now in the document
  uint64_t savedState_ = 0;
  uint64_t lastState_ = 0;
  zel::OutputSettings outputSettings_;
  zel::OutputSettings savedOutputSettings_;
  int32_t editCount_ = 0;
  int32_t savedEditCount_ = 0;
  zel::CreationSettings creationSettings_;
  bool editOpen_ = false;  // a DocumentEdit is under way
  mutable ChangeNotifier notifier_;
};

}  // namespace zel
