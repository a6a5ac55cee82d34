/*
 * Tests the modify form, which copies a stretch of the waveform into a work copy, changes it by
 * operations or mouse strokes, and writes it back at an edit start. The usual order of calls is
 * Open, choose the copy range, PressCopy (which locks the range and turns the button into a recopy
 * button), set a parameter, SelectOperation and Execute, then ApplyQuestion, ApplyToWaveform and
 * Result. A reference copy keeps the copied samples while the work copy changes. The last test
 * runs the form through RunEditDialog on a CTAMDoc and checks that one apply makes one undoable
 * edit.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "forms/DialogRunner.h"
#include "forms/ModifyForm.h"
#include "forms/SegmentForm.h"
#include "model/CTAMDoc.h"

namespace zel {
namespace {

// A waveform of 100 samples at 1 µs (total time 100 µs, so times are typed in "uS") with the
// cursor at sample 10; sample i holds (i % 7) × 0.5 V, exact halves.
class ModifyFormTest : public ::testing::Test {
 protected:
  static constexpr uint32_t kCount = 100;
  static constexpr uint32_t kS = 1000;

  // The buffer is MaxSamples long and zero past kCount, so a write past the waveform would show
  // up.
  ModifyFormTest() : samples_(MaxSamples, 0.0) {
    for (uint32_t i = 0; i < kCount; ++i) samples_[i] = (i % 7) * 0.5;
    // original_ is the baseline that every applied result is compared against.
    original_ = samples_;
    DialogInputs inputs;
    inputs.samples = samples_.data();
    inputs.totalTime = int64_t{kCount} * kS;
    inputs.samplingTime = kS;
    // The cursor is at 10 µs, which is sample 10.
    inputs.editStart = 10 * kS;
    // ApplyToWaveform writes through inputs.samples, which points into samples_.
    form_ = std::make_unique<ModifyForm>(inputs);
    EXPECT_TRUE(form_->Open());
  }

  // Copies 20 µs from the cursor.
  void CopyTwenty() {
    form_->SetSelection(frame_ids::kPeriodUnit, TimeUnit::kMicroSeconds);
    form_->SetText(frame_ids::kPeriod, "20");
    // 20 µs from 10 µs is aligned and inside the waveform, so the copy raises no message.
    const auto copy = form_->PressCopy();
    ASSERT_TRUE(copy.copied);
    ASSERT_TRUE(copy.messages.empty());
  }

  std::vector<double> samples_;
  std::vector<double> original_;
  std::unique_ptr<ModifyForm> form_;
};

TEST_F(ModifyFormTest, OpensAtTheCursorAndWritesAnUnchangedCopyBack) {
  // Edit start and copy start both open at the cursor.
  EXPECT_EQ(form_->EditStart().text, "10");
  EXPECT_EQ(form_->CopyStart().text, "10");
  EXPECT_EQ(form_->CopyStart().unit, TimeUnit::kMicroSeconds);
  EXPECT_EQ(form_->CopyPeriod().text, "");  // no unit chosen yet on a new document
  EXPECT_TRUE(form_->CopyPeriod().markShown);
  EXPECT_FALSE(form_->CopyEnabled());
  EXPECT_EQ(form_->Gain().text, "1.000");
  EXPECT_EQ(form_->LowerLimit().text, "-5.000");
  EXPECT_EQ(form_->Operation(), ModifyOperation::None);
  // With nothing copied there is nothing to apply.
  EXPECT_FALSE(form_->ApplyEnabled(CombineOp::Replace));

  CopyTwenty();
  // After a copy the button becomes the recopy button and the range controls lock.
  EXPECT_STREQ(form_->CopyButtonText(), "再コピー");
  EXPECT_FALSE(form_->CopyRangeEnabled());
  EXPECT_EQ(form_->CopyStartLabel(), "10 uS");
  EXPECT_EQ(form_->CopyEndLabel(), "30 uS");
  // The end label follows the copy: 10 + 20 = 30 µs.
  EXPECT_EQ(form_->EndLabel(), "30 uS");
  EXPECT_EQ(form_->CopyCount(), 20u);
  EXPECT_FALSE(form_->ApplyQuestion().has_value());
  ASSERT_TRUE(form_->ApplyToWaveform(CombineOp::Replace));
  // An unchanged work copy writes samples 10 to 29 back with their own values.
  EXPECT_EQ(samples_, original_);

  const DialogResult result = form_->Result();
  EXPECT_EQ(result.editStart, 10000);
  EXPECT_EQ(result.appliedLength, 20000);
  EXPECT_EQ(result.settings.modify.copyPeriod, 20000);
  EXPECT_EQ(result.settings.modify.copyPeriodUnit, TimeUnit::kMicroSeconds);
  // The stored operation is -1 while the form's operation is None.
  EXPECT_EQ(result.settings.modify.operation, -1);
  EXPECT_EQ(result.settings.modify.upperLimit, 10.0);
}

TEST_F(ModifyFormTest, OperationsChangeOnlyTheCopiedStretch) {
  struct Case {
    ModifyOperation operation;
    int field;
    const char* text;
    std::function<double(double x, double mean)> expected;
  };
  // Each operation is checked against a formula over the original samples; the mean for DC removal
  // is taken over the 20 copied samples.
  const Case cases[] = {
      {ModifyOperation::Amplify, modify_ids::kGain, "2.5",
       [](double x, double) { return x * 2.5; }},
      {ModifyOperation::LevelShift, modify_ids::kShift, "-0.25",
       [](double x, double) { return x - 0.25; }},
      {ModifyOperation::DcRemoval, 0, "", [](double x, double m) { return x - m; }},
      // The limit itself is a sample value: equal samples stay as they are.
      {ModifyOperation::UpperLimit, modify_ids::kUpperLimit, "1.5",
       [](double x, double) { return x > 1.5 ? 1.5 : x; }},
      {ModifyOperation::LowerLimit, modify_ids::kLowerLimit, "1.5",
       [](double x, double) { return x < 1.5 ? 1.5 : x; }},
  };
  for (const auto& c : cases) {
    // Each case restores the samples and builds a fresh form over them.
    samples_ = original_;
    DialogInputs inputs{samples_.data(), int64_t{kCount} * kS, kS, 10 * kS, {}};
    form_ = std::make_unique<ModifyForm>(inputs);
    ASSERT_TRUE(form_->Open());
    CopyTwenty();
    // The parameter is typed before the operation is chosen; field 0 marks DC removal, which has
    // no parameter.
    if (c.field != 0) form_->SetText(c.field, c.text);
    form_->SelectOperation(c.operation);
    if (c.field != 0) {
      EXPECT_TRUE(form_->ParameterEnabled(c.field));
    }
    ASSERT_TRUE(form_->Execute());
    // After Execute the operation returns to None, and Execute stays off until one is chosen
    // again.
    EXPECT_EQ(form_->Operation(), ModifyOperation::None);
    EXPECT_FALSE(form_->ExecuteEnabled());
    ASSERT_TRUE(form_->ApplyToWaveform(CombineOp::Replace));

    double sum = 0;
    for (int i = 10; i < 30; ++i) sum += original_[i];
    for (uint32_t i = 0; i < kCount; ++i) {
      // Only samples 10 to 29 may change; all others must keep their original values.
      const double want = i >= 10 && i < 30 ? c.expected(original_[i], sum / 20) : original_[i];
      EXPECT_DOUBLE_EQ(samples_[i], want) << static_cast<int>(c.operation) << " sample " << i;
    }
  }
}

TEST_F(ModifyFormTest, DcRemovalOfAFlatCopyAddsNothing) {
  // A flat copy has mean 1.5, so DC removal leaves zeros and applying with Add changes nothing.
  for (int i = 10; i < 30; ++i) samples_[i] = 1.5;
  const std::vector<double> before = samples_;
  CopyTwenty();
  form_->SelectOperation(ModifyOperation::DcRemoval);
  ASSERT_TRUE(form_->Execute());
  for (uint32_t i = 0; i < 20; ++i) EXPECT_EQ(form_->WorkCopy()[i], 0.0);
  ASSERT_TRUE(form_->ApplyToWaveform(CombineOp::Add));
  EXPECT_EQ(samples_, before);
}

TEST_F(ModifyFormTest, LimitersInTurnLeaveTheLastLimitWhenTheyCross) {
  CopyTwenty();
  form_->SetText(modify_ids::kUpperLimit, "1");
  // Crossed limits are not refused.
  form_->SetText(modify_ids::kLowerLimit, "3");  // above the upper limit: accepted
  form_->SelectOperation(ModifyOperation::UpperLimit);
  ASSERT_TRUE(form_->Execute());
  form_->SelectOperation(ModifyOperation::LowerLimit);
  ASSERT_TRUE(form_->Execute());
  // The upper limit first brings every sample to at most 1, then the lower limit raises all to 3:
  // the last limit run wins.
  for (uint32_t i = 0; i < 20; ++i) EXPECT_EQ(form_->WorkCopy()[i], 3.0) << i;
  EXPECT_EQ(form_->Result().settings.modify.lowerLimit, 3.0);
}

TEST_F(ModifyFormTest, ParameterFieldsFollowTheOperationAndTheCopy) {
  form_->SelectOperation(ModifyOperation::Amplify);
  // Parameter fields and Execute stay off until something is copied.
  EXPECT_FALSE(form_->ParameterEnabled(modify_ids::kGain));  // nothing copied yet
  EXPECT_FALSE(form_->ExecuteEnabled());
  CopyTwenty();
  EXPECT_TRUE(form_->ParameterEnabled(modify_ids::kGain));
  EXPECT_FALSE(form_->ParameterEnabled(modify_ids::kShift));
  EXPECT_TRUE(form_->ExecuteEnabled());

  // A refused gain falls back to 1.0 and blocks Execute for Amplify only.
  form_->SetText(modify_ids::kGain, "2x");
  EXPECT_TRUE(form_->Gain().markShown);
  EXPECT_EQ(form_->Gain().value, 1.0);  // the fallback
  EXPECT_FALSE(form_->ExecuteEnabled());
  EXPECT_FALSE(form_->Execute());
  form_->SelectOperation(ModifyOperation::DcRemoval);  // needs no parameter
  EXPECT_TRUE(form_->ExecuteEnabled());
  // 2D0 is 2 with a D exponent.
  form_->SetText(modify_ids::kGain, "2D0");
  form_->SelectOperation(ModifyOperation::Amplify);
  EXPECT_TRUE(form_->ExecuteEnabled());
  EXPECT_EQ(form_->Gain().value, 2.0);
}

TEST_F(ModifyFormTest, CopyRangeIsFittedToTheWaveformAndTheSamplingTime) {
  struct Case {
    const char* start;
    const char* period;
    bool copied;
    const char* message;  // nullptr: none
    const char* startAfter;
    const char* periodAfter;
    uint32_t count;
  };
  // A start whose period runs past T is shortened to end at T without a message (90 + 20 gives
  // 10). Unaligned fields are truncated, with one message naming each changed field. For 98.5 and
  // 3, the period is first cut to end at T from the unaligned start (100 - 98.5 = 1.5) and then
  // truncated to 1, so the message shows 1.5. Bad text, a negative start, or a start beyond T - s
  // (99 µs) refuses the copy and leaves the texts.
  const Case cases[] = {
      // Past the end: shortened to end at T, without a message.
      {"90", "20", true, nullptr, "90", "10", 10},
      {"10.5", "20", true,
       "サンプリング時間の整数倍にするため、[コピー開始] を調節します。\n\n10.5 uS　→　10 uS", "10",
       "20", 20},
      {"10", "20.5", true,
       "サンプリング時間の整数倍にするため、[コピー期間] を調節します。\n\n20.5 uS　→　20 uS", "10",
       "20", 20},
      {"10.5", "20.5", true,
       "サンプリング時間の整数倍にするため、[コピー開始] [コピー期間] を調節します。\n\n"
       "10.5 uS　→　10 uS\n20.5 uS　→　20 uS",
       "10", "20", 20},
      {"98.5", "3", true,
       "サンプリング時間の整数倍にするため、[コピー開始] [コピー期間] を調節します。\n\n"
       "98.5 uS　→　98 uS\n1.5 uS　→　1 uS",
       "98", "1", 1},
      {"abc", "20", false, "パラメータが不正です", "abc", "20", 0},
      {"-1", "20", false, "パラメータが不正です", "-1", "20", 0},
      {"99.5", "1", false, "パラメータが不正です", "99.5", "1", 0},  // beyond T - s
  };
  for (const auto& c : cases) {
    DialogInputs inputs{samples_.data(), int64_t{kCount} * kS, kS, 10 * kS, {}};
    ModifyForm form(inputs);
    ASSERT_TRUE(form.Open());
    form.SetSelection(frame_ids::kPeriodUnit, TimeUnit::kMicroSeconds);
    form.SetText(modify_ids::kCopyStart, c.start);
    form.SetText(frame_ids::kPeriod, c.period);
    const auto result = form.PressCopy();
    EXPECT_EQ(result.copied, c.copied) << c.start;
    if (c.message == nullptr) {
      EXPECT_TRUE(result.messages.empty()) << c.start;
    } else {
      ASSERT_EQ(result.messages.size(), 1u) << c.start;
      EXPECT_EQ(result.messages[0].text, c.message);
      EXPECT_FALSE(result.messages[0].asksOkCancel);
    }
    EXPECT_EQ(form.CopyStart().text, c.startAfter);
    EXPECT_EQ(form.CopyPeriod().text, c.periodAfter);
    EXPECT_EQ(form.CopyCount(), c.count);
    if (c.copied) {
      // k0 is the aligned start sample; the last copied sample must match the buffer there.
      const uint32_t k0 = static_cast<uint32_t>(form.CopyStart().value / kS);
      EXPECT_EQ(form.ReferenceCopy()[c.count - 1], samples_[k0 + c.count - 1]);
    }
  }
}

TEST_F(ModifyFormTest, RecopyUnlocksAndCopyingAgainRestoresTheWorkCopy) {
  CopyTwenty();
  // While copied, the range is locked and SetText returns false.
  EXPECT_FALSE(form_->SetText(frame_ids::kPeriod, "30"));  // locked
  form_->SetText(modify_ids::kGain, "3");
  form_->SelectOperation(ModifyOperation::Amplify);
  ASSERT_TRUE(form_->Execute());
  EXPECT_EQ(form_->WorkCopy()[1], original_[11] * 3);

  // The second press unlocks the range without dropping the work copy, and apply stays offered.
  auto unlock = form_->PressCopy();
  EXPECT_TRUE(unlock.copied);
  EXPECT_STREQ(form_->CopyButtonText(), "コピー");
  EXPECT_TRUE(form_->CopyRangeEnabled());
  EXPECT_EQ(form_->WorkCopy()[1], original_[11] * 3);  // the copy stays
  EXPECT_TRUE(form_->ApplyEnabled(CombineOp::Add));

  // A third press copies afresh from the buffer, dropping the amplified work copy.
  ASSERT_TRUE(form_->PressCopy().copied);
  EXPECT_EQ(form_->WorkCopy()[1], original_[11]);

  form_->PressCopy();
  // Once unlocked again, any change to the range drops the copy.
  EXPECT_TRUE(form_->SetText(frame_ids::kPeriod, "30"));  // a new range drops the copy
  EXPECT_FALSE(form_->Copied());
  EXPECT_FALSE(form_->ApplyEnabled(CombineOp::Replace));
}

TEST_F(ModifyFormTest, MouseStrokesDrawIntoTheWorkCopy) {
  CopyTwenty();
  // 100 columns, 170 rows: 0.2 samples per column, 10 rows per volt, +11 V on row 20.
  const PixelRect plot{10, 20, 109, 190};
  EXPECT_FALSE(form_->MouseDown(plot, plot.left - 17, 130).has_value());  // too far out
  EXPECT_FALSE(form_->Drawing());

  // From 16 columns left of the plot at 0 V to column 60 at +6 V: the stroke starts before
  // the first sample, so the samples are written from index 0 on.
  ASSERT_TRUE(form_->MouseDown(plot, plot.left - 16, 130).has_value());
  EXPECT_EQ(form_->WorkCopy()[0], original_[10]);  // a single point left of the samples
  // A move with the button held draws from the last point; the result is the column span to
  // repaint, from the plot's left edge to column 73.
  const auto repaint = form_->MouseMove(plot, 60, 70, true);
  ASSERT_TRUE(repaint.has_value());
  EXPECT_EQ(repaint->first, plot.left);
  EXPECT_EQ(repaint->last, 60 + 13);
  // i1 = -2, i2 = 10, h = 13: sample j gets 6 / 13 × (j + 2).
  for (int j = 0; j <= 10; ++j) EXPECT_DOUBLE_EQ(form_->WorkCopy()[j], 6.0 / 13 * (j + 2)) << j;
  // Sample 11 lies past the stroke's end at index 10 and keeps its copied value.
  EXPECT_EQ(form_->WorkCopy()[11], original_[21]);
  // Drawing changes only the work copy; the reference copy keeps the samples taken from the
  // buffer.
  EXPECT_EQ(form_->ReferenceCopy()[0], original_[10]);

  // The button let go outside the window: the next move ends the stroke.
  EXPECT_FALSE(form_->MouseMove(plot, 100, 20, false).has_value());
  EXPECT_FALSE(form_->Drawing());
  // The last sample was never touched by the stroke.
  EXPECT_EQ(form_->WorkCopy()[19], original_[29]);
}

TEST_F(ModifyFormTest, ApplyElsewhereAsksForAnAlignedStartAndStopsAtTheEnd) {
  CopyTwenty();
  // 90.5 µs is unaligned; of the 20 samples from sample 90 only 10 fit before the end.
  form_->SetText(frame_ids::kEditStart, "90.5");
  // Moving the edit start keeps the copy.
  EXPECT_TRUE(form_->ApplyEnabled(CombineOp::Add));  // the start moved, the copy stays
  const auto question = form_->ApplyQuestion();
  ASSERT_TRUE(question.has_value());
  EXPECT_TRUE(question->asksOkCancel);
  EXPECT_EQ(question->text,
            "サンプリング時間の整数倍にするため、[編集開始] を調節します。\n\n90.5 uS　→　90 uS");
  ASSERT_TRUE(form_->ApplyToWaveform(CombineOp::Add));
  for (uint32_t i = 0; i < kCount; ++i) {
    // Copied sample j (original 10 + j) lands on 90 + j, so sample i adds original[i - 80].
    const double want = i >= 90 ? original_[i] + original_[i - 80] : original_[i];
    EXPECT_EQ(samples_[i], want) << i;
  }
  // Sample 100 lies past the waveform and stays 0.
  EXPECT_EQ(samples_[kCount], 0.0);
  // The result keeps the typed, unaligned edit start: 90.5 µs = 90500 ns.
  EXPECT_EQ(form_->Result().editStart, 90500);

  form_->SetText(frame_ids::kEditStart, "99.5");  // beyond T - s
  // 99.5 µs is beyond T - s, so apply is disabled.
  EXPECT_FALSE(form_->ApplyEnabled(CombineOp::Replace));
}

TEST(ModifyFormRunner, OneAppliedModificationIsOneUndoableEdit) {
  const FixedClock clock(1'700'000'000);
  auto doc = std::make_unique<CTAMDoc>(clock);
  ASSERT_TRUE(doc->NewWaveform(1000, 100));
  std::fill_n(doc->Samples(), 100, 2.0);
  const int32_t edits = doc->EditCount();
  // The callback gets the inputs RunEditDialog builds at 40; returning a Result keeps the edit,
  // and the applied span comes back.
  const auto span = RunEditDialog(*doc, 40, [](const DialogInputs& inputs) {
    ModifyForm form(inputs);
    std::optional<DialogResult> result;
    if (!form.Open()) return result;
    form.SetSelection(frame_ids::kPeriodUnit, TimeUnit::kMicroSeconds);
    form.SetText(frame_ids::kPeriod, "10");
    form.PressCopy();
    // A gain of -1 turns the 2 V samples into -2 V over the 10 copied samples.
    form.SetText(modify_ids::kGain, "-1");
    form.SelectOperation(ModifyOperation::Amplify);
    form.Execute();
    if (form.ApplyToWaveform(CombineOp::Replace)) result = form.Result();
    return result;
  });
  ASSERT_TRUE(span.has_value());
  EXPECT_EQ(span->start, 40u);
  // The end is exclusive: 10 µs at the 1000 ns sampling time implied by copyPeriod gives 10
  // samples from 40.
  EXPECT_EQ(span->end, 50u);
  // The whole dialog adds exactly one edit.
  EXPECT_EQ(doc->EditCount(), edits + 1);
  EXPECT_EQ(doc->Samples()[45], -2.0);
  EXPECT_EQ(doc->Samples()[50], 2.0);
  EXPECT_EQ(doc->CreationSettings().modify.copyPeriod, 10000);
  EXPECT_EQ(doc->CreationSettings().modify.gain, -1.0);
  EXPECT_EQ(doc->CreationSettings().modify.operation, -1);  // none after the execution
  ASSERT_TRUE(doc->Undo());
  // A single Undo restores the samples from before the dialog.
  EXPECT_EQ(doc->Samples()[45], 2.0);
}

}  // namespace
}  // namespace zel
