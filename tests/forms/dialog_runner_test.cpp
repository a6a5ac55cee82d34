/*
 * Tests RunEditDialog against a CTAMDoc. The runner builds DialogInputs from the document and a
 * cursor index and hands them to the dialog callable. When the callable returns a result, the
 * runner records one undoable sample edit and returns the span it touched. A cancel (an empty
 * optional) must leave the edit count, revision stamp, modified flag and undo state as they were,
 * and a document without a waveform must never reach the callable. AddDc drives a real DcForm the
 * way a user would, so span and sample checks go through the form's own parsing.
 */
#include <gtest/gtest.h>

#include <memory>

#include "forms/DcForm.h"
#include "forms/DialogRunner.h"
#include "model/CTAMDoc.h"

namespace zel {
namespace {

const FixedClock kClock(1'700'000'000);

// A document with 10000 samples of 1 µs, all 1 V, saved, with no undo pending.
class RunnerTest : public ::testing::Test {
 protected:
  RunnerTest() : doc_(std::make_unique<CTAMDoc>(kClock)) {
    // Sampling time 1000 ns and 10000 samples, so the total time checked in the cancel test is
    // 10000 × 1000 = 10,000,000 ns.
    EXPECT_TRUE(doc_->NewWaveform(1000, 10000));
    std::fill_n(doc_->Samples(), 10000, 1.0);
    // Clears the modified state so the cancel test can expect IsModified to stay false.
    doc_->MarkSaved();
  }

  // What a DC dialog does when the user types these texts and presses Create and "加算".
  static std::optional<DialogResult> AddDc(const DialogInputs& inputs, const std::string& start,
                                           const std::string& periodUs) {
    DcForm form(inputs);
    // A form that will not open is treated like a cancel.
    if (!form.Open()) return std::nullopt;
    form.SetText(frame_ids::kEditStart, start);
    form.SetSelection(frame_ids::kPeriodUnit, TimeUnit::kMicroSeconds);
    form.SetText(frame_ids::kPeriod, periodUs);
    // Adding 0.5 to the 1 V fill gives the 1.5 V the span checks look for.
    form.SetText(dc_ids::kValue, "0.5");
    // Either refusal returns nullopt, which the runner treats like a cancel.
    if (!form.CreateSegment().created || !form.ApplyToWaveform(CombineOp::Add)) {
      return std::nullopt;
    }
    return form.Result();
  }

  std::unique_ptr<CTAMDoc> doc_;
};

TEST_F(RunnerTest, CancelLeavesTheDocumentAsItWas) {
  const int32_t edits = doc_->EditCount();
  const int32_t stamp = doc_->RevisionStamp();
  DialogInputs seen;
  const std::optional<EditSpan> span = RunEditDialog(*doc_, 250, [&](const DialogInputs& in) {
    seen = in;
    return std::optional<DialogResult>();
  });
  EXPECT_FALSE(span.has_value());
  EXPECT_EQ(seen.samples, doc_->Samples());
  EXPECT_EQ(seen.totalTime, 10'000'000);
  EXPECT_EQ(seen.samplingTime, 1000u);
  // Cursor index 250 × 1000 ns = 250,000 ns.
  EXPECT_EQ(seen.editStart, 250'000) << "cursor index times the sampling time";
  EXPECT_EQ(doc_->EditCount(), edits);
  EXPECT_EQ(doc_->RevisionStamp(), stamp);
  EXPECT_FALSE(doc_->IsModified());
  EXPECT_FALSE(doc_->UndoAvailable());
}

TEST_F(RunnerTest, ApplyRecordsOneUndoableEditWithItsSpanAndSettings) {
  const int32_t edits = doc_->EditCount();
  // An unaligned edit start: the span starts at the truncated index.
  const std::optional<EditSpan> span =
      RunEditDialog(*doc_, 0, [](const DialogInputs& in) { return AddDc(in, "0.1005", "3"); });
  ASSERT_TRUE(span.has_value());
  EXPECT_EQ(span->start, 100u);
  EXPECT_EQ(span->end, 103u);
  EXPECT_EQ(doc_->EditCount(), edits + 1);
  EXPECT_TRUE(doc_->IsModified());
  EXPECT_TRUE(doc_->UndoAvailable());
  EXPECT_EQ(doc_->UndoKind(), EditKind::Samples);
  // The 3 µs period is stored in nanoseconds as 3000, with its display unit alongside.
  EXPECT_EQ(doc_->CreationSettings().dc, (DcSettings{3000, TimeUnit::kMicroSeconds, 0.5}));
  EXPECT_EQ(doc_->Samples()[99], 1.0);
  EXPECT_EQ(doc_->Samples()[100], 1.5);
  EXPECT_EQ(doc_->Samples()[102], 1.5);
  EXPECT_EQ(doc_->Samples()[103], 1.0);

  ASSERT_TRUE(doc_->Undo());
  EXPECT_EQ(doc_->Samples()[100], 1.0) << "undo gives back the samples before the dialog";
}

TEST_F(RunnerTest, SpanEndIsNotCutAtTheWaveformEnd) {
  // The view limits the end itself; the runner reports start + period / s.
  const std::optional<EditSpan> span =
      RunEditDialog(*doc_, 9998, [](const DialogInputs& in) { return AddDc(in, "9.998", "5"); });
  ASSERT_TRUE(span.has_value());
  EXPECT_EQ(span->start, 9998u);
  EXPECT_EQ(span->end, 10003u);
  EXPECT_EQ(doc_->Samples()[9999], 1.5);
}

TEST(RunnerWithoutWaveformTest, DoesNotOpenTheDialog) {
  // NewWaveform is never called, so this document has no waveform.
  auto doc = std::make_unique<CTAMDoc>(kClock);
  bool opened = false;
  EXPECT_FALSE(RunEditDialog(*doc, 0, [&](const DialogInputs&) {
                 opened = true;
                 return std::optional<DialogResult>();
               }).has_value());
  EXPECT_FALSE(opened);
}

}  // namespace
}  // namespace zel
