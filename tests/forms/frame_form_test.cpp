/*
 * Tests the frame that every segment form shares (edit start, period and their units) through a DC
 * form over a 10 ms waveform sampled every 1 µs. A FormBed supplies the sample buffer and the
 * DialogInputs. Each form is opened, then driven by SetText and SetSelection on control ids, then
 * CreateSegment, ApplyQuestion and ApplyToWaveform, and finally Result. The tests check field
 * validity and marks, enabled states, span labels, alignment messages, how segments are combined
 * into the buffer, and the settings block returned. A last test checks the control ids of all six
 * forms.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "forms/DcForm.h"
#include "forms/ExponentialForm.h"
#include "forms/NoiseForm.h"
#include "forms/RampForm.h"
#include "forms/RectangleForm.h"
#include "forms/SineForm.h"
#include "tests/forms/FormBed.h"

namespace zel {
namespace {

using namespace frame_ids;

// Times are in nanoseconds, so kT / kS gives the waveform's sample count.
constexpr int64_t kT = 10'000'000;  // 10 ms
constexpr uint32_t kS = 1000;       // 1 µs: 10000 samples

// Holds all four combine operations, so AnyApplyEnabled can tell whether any apply is offered at
// all.
const CombineOp kOps[] = {CombineOp::Replace, CombineOp::Add, CombineOp::Subtract,
                          CombineOp::Multiply};

// The DC form stands for the frame: its own field is a plain value.
class FrameTest : public ::testing::Test {
 protected:
  // EXPECT_TRUE is used because fatal assertions cannot be used in a constructor; every test
  // starts from an opened form.
  FrameTest() : bed_(kT, kS), form_(bed_.inputs) { EXPECT_TRUE(form_.Open()); }

  // Period in µs and a DC value, then Create.
  SegmentForm::CreateResult Create(const std::string& periodUs, const std::string& value = "2") {
    form_.SetSelection(kPeriodUnit, TimeUnit::kMicroSeconds);
    form_.SetText(kPeriod, periodUs);
    form_.SetText(dc_ids::kValue, value);
    // The result is returned unchecked, so each test can inspect created and messages itself.
    return form_.CreateSegment();
  }

  bool AnyApplyEnabled() const {
    for (CombineOp op : kOps) {
      if (form_.ApplyEnabled(op)) return true;
    }
    return false;
  }

  FormBed bed_;
  DcForm form_;
};

TEST_F(FrameTest, NewDocumentOpensWithAnEmptyPeriodAndNothingToCreate) {
  // On a new document the edit start is 0 and valid, and its unit is chosen from the waveform
  // length; the period has neither text nor unit, so it is marked.
  EXPECT_EQ(form_.EditStart().text, "0");
  EXPECT_EQ(form_.EditStart().unit, TimeUnit::kMilliSeconds);  // the unit chosen for 10 ms
  EXPECT_TRUE(form_.EditStart().valid);
  EXPECT_EQ(form_.Period().text, "");
  EXPECT_EQ(form_.Period().unit, TimeUnit::kNone);
  EXPECT_TRUE(form_.Period().markShown);
  EXPECT_FALSE(form_.CreateEnabled());
  EXPECT_FALSE(AnyApplyEnabled());
  EXPECT_EQ(form_.StartLabel(), "");

  // A number alone does not enable Create; once the unit is set, the labels show the span from 0
  // to 5 ms.
  form_.SetText(kPeriod, "5");
  EXPECT_FALSE(form_.CreateEnabled()) << "no unit chosen yet";
  form_.SetSelection(kPeriodUnit, TimeUnit::kMilliSeconds);
  EXPECT_TRUE(form_.CreateEnabled());
  EXPECT_EQ(form_.StartLabel(), "0 mS");
  EXPECT_EQ(form_.EndLabel(), "5 mS");
}

TEST_F(FrameTest, EditStartAndPeriodRanges) {
  struct Case {
    int id;
    std::string text;
    TimeUnit unit;
    bool valid;
    int64_t value;
  };
  // Edit start is valid on [0, T - s]: 9.999 ms = kT - kS, 10 ms is one sample past and refused,
  // and so is any negative value. A fraction of a nanosecond is refused outright with value 0. The
  // period is valid from one sample (1 µs) up to T, so 999 ns and kT + 1 fail. When only the range
  // fails, value still holds the parsed number.
  const Case cases[] = {
      {kEditStart, "9.999", TimeUnit::kMilliSeconds, true, kT - kS},  // T - s
      {kEditStart, "10", TimeUnit::kMilliSeconds, false, kT},         // one step later
      {kEditStart, "-0.001", TimeUnit::kMilliSeconds, false, -1000},
      {kEditStart, "1.5", TimeUnit::kNanoSeconds, false, 0},  // refused text: value 0
      {kPeriod, "1", TimeUnit::kMicroSeconds, true, kS},
      {kPeriod, "999", TimeUnit::kNanoSeconds, false, 999},
      {kPeriod, "10", TimeUnit::kMilliSeconds, true, kT},
      {kPeriod, "10.000001", TimeUnit::kMilliSeconds, false, kT + 1},
      {kPeriod, "x", TimeUnit::kMilliSeconds, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The unit control is picked to match the field under test and is set before the text.
    form_.SetSelection(c.id == kEditStart ? kEditStartUnit : kPeriodUnit, c.unit);
    form_.SetText(c.id, c.text);
    const FormField* field = form_.FieldByEdit(c.id);
    EXPECT_EQ(field->valid, c.valid);
    // The mark is shown exactly when the field is invalid.
    EXPECT_EQ(field->markShown, !c.valid);
    // FieldByEdit returns a FormField*; both frame fields are TimeFields, so the downcast reads
    // the parsed time.
    EXPECT_EQ(static_cast<const TimeField*>(field)->value, c.value);
  }
}

TEST_F(FrameTest, CreateAlignsThePeriodAndSaysSo) {
  // 1.25 µs is not a multiple of 1 µs, so it is truncated to 1 µs. The single message gives the
  // old and the new text without asking OK/Cancel, and the period field itself is rewritten.
  const SegmentForm::CreateResult result = Create("1.25");
  EXPECT_TRUE(result.created);
  ASSERT_EQ(result.messages.size(), 1u);
  EXPECT_EQ(result.messages[0].text,
            "サンプリング時間の整数倍にするため、[期間] を調節します。\n\n1.25 uS　→　1 uS");
  EXPECT_FALSE(result.messages[0].asksOkCancel);
  EXPECT_EQ(form_.Period().text, "1");
  EXPECT_EQ(form_.Period().value, 1000);
  // 1 µs / 1 µs gives a one-sample segment.
  EXPECT_EQ(form_.SegmentSamples(), 1u);
  EXPECT_TRUE(form_.SegmentCurrent());

  // A period that is already a multiple passes without a message.
  EXPECT_TRUE(Create("3").messages.empty());
  // 3 µs / 1 µs = 3 samples.
  EXPECT_EQ(form_.SegmentSamples(), 3u);
}

TEST_F(FrameTest, RefusedCreateClearsTheSegment) {
  ASSERT_TRUE(Create("4").created);
  // A comma is not accepted as a decimal point, so the value field turns invalid and Create is
  // disabled.
  form_.SetText(dc_ids::kValue, "1,5");
  EXPECT_FALSE(form_.CreateEnabled());
  // CreateSegment can still be called: it refuses with the parameter error message and discards
  // the earlier 4 µs segment, so nothing is left to apply.
  const SegmentForm::CreateResult result = form_.CreateSegment();
  EXPECT_FALSE(result.created);
  ASSERT_EQ(result.messages.size(), 1u);
  EXPECT_EQ(result.messages[0].text, "パラメータが不正です");
  EXPECT_FALSE(form_.SegmentReady());
  EXPECT_FALSE(form_.SegmentCurrent());
  EXPECT_FALSE(AnyApplyEnabled());
}

TEST_F(FrameTest, OnlyEditStartChangesKeepTheSegmentCurrent) {
  struct Change {
    const char* name;
    bool keepsCurrent;
    std::function<void(SegmentForm&)> apply;
  };
  // Edit start changes only move where the segment lands, so it stays current, and retyping the
  // same period text is no change. Any other change to the period or the own value makes the
  // segment stale, even when the period ends back at its old text.
  const std::vector<Change> changes = {
      {"edit start text", true, [](SegmentForm& f) { f.SetText(kEditStart, "2"); }},
      {"edit start unit", true, [](SegmentForm& f) { f.SetSelection(kEditStartUnit, 1); }},
      {"same period text", true, [](SegmentForm& f) { f.SetText(kPeriod, "4"); }},
      {"period text", false, [](SegmentForm& f) { f.SetText(kPeriod, "5"); }},
      {"period unit", false, [](SegmentForm& f) { f.SetSelection(kPeriodUnit, 0); }},
      {"own value", false, [](SegmentForm& f) { f.SetText(dc_ids::kValue, "3"); }},
      {"period there and back", false,
       [](SegmentForm& f) {
         f.SetText(kPeriod, "5");
         f.SetText(kPeriod, "4");
       }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    // Edit start and its unit are reset each round because two of the changes alter them.
    form_.SetText(kEditStart, "0");
    form_.SetSelection(kEditStartUnit, TimeUnit::kMilliSeconds);
    ASSERT_TRUE(Create("4").created);
    change.apply(form_);
    // A stale segment still exists (ready) but is not current, and Replace is offered only for a
    // current one.
    EXPECT_TRUE(form_.SegmentReady());
    EXPECT_EQ(form_.SegmentCurrent(), change.keepsCurrent);
    EXPECT_EQ(form_.ApplyEnabled(CombineOp::Replace), change.keepsCurrent);
  }
}

TEST_F(FrameTest, InvalidEditStartDisablesApplyUntilItIsValidAgain) {
  ASSERT_TRUE(Create("4").created);
  // 10 ms equals T and so is out of range; ApplyToWaveform refuses as well, not only the enabled
  // state.
  form_.SetText(kEditStart, "10");
  EXPECT_FALSE(form_.ApplyEnabled(CombineOp::Replace));
  EXPECT_FALSE(form_.ApplyToWaveform(CombineOp::Replace));
  form_.SetText(kEditStart, "9.999");
  EXPECT_TRUE(form_.ApplyEnabled(CombineOp::Replace));
  EXPECT_EQ(form_.StartLabel(), "9.999 mS");
  // The end label adds the 4 µs period: 9.999 + 0.004 = 10.003 ms, past T.
  EXPECT_EQ(form_.EndLabel(), "10.003 mS");
}

TEST_F(FrameTest, ApplyAtAnUnalignedEditStartAsksAndTruncates) {
  // 0.0015 ms = 1.5 µs in the default ms unit, which is not a multiple of 1 µs.
  form_.SetText(kEditStart, "0.0015");
  ASSERT_TRUE(Create("2").created);
  // Unlike the period, the edit start is not rewritten at Create; ApplyQuestion asks OK/Cancel
  // before it is truncated to 1 µs.
  const std::optional<FormMessage> question = form_.ApplyQuestion();
  ASSERT_TRUE(question.has_value());
  EXPECT_EQ(
      question->text,
      "サンプリング時間の整数倍にするため、[編集開始] を調節します。\n\n0.0015 mS　→　0.001 mS");
  EXPECT_TRUE(question->asksOkCancel);
  EXPECT_EQ(form_.EditStart().text, "0.0015") << "the text is not rewritten";

  ASSERT_TRUE(form_.ApplyToWaveform(CombineOp::Replace));
  // The 2 µs segment lands at sample 1 (1 µs / 1 µs) and covers samples 1 and 2; samples 0 and 3
  // keep the bed's zeros.
  EXPECT_EQ(bed_.samples[0], 0.0);
  EXPECT_EQ(bed_.samples[1], 2.0);
  EXPECT_EQ(bed_.samples[2], 2.0);
  EXPECT_EQ(bed_.samples[3], 0.0);

  form_.SetText(kEditStart, "0.002");
  // 2 µs is aligned, so nothing is asked.
  EXPECT_FALSE(form_.ApplyQuestion().has_value());
}

TEST_F(FrameTest, ApplyCombinesAndStopsAtTheWaveformEnd) {
  struct Case {
    CombineOp op;
    double expected;  // waveform 3 V, segment 2 V
  };
  const Case cases[] = {{CombineOp::Replace, 2.0},
                        {CombineOp::Add, 5.0},
                        {CombineOp::Subtract, 1.0},
                        {CombineOp::Multiply, 6.0}};
  // Each op gets a fresh bed filled with 3 V and its own form, so no case sees another's result.
  for (const Case& c : cases) {
    FormBed bed(kT, kS);
    std::fill(bed.samples.begin(), bed.samples.end(), 3.0);
    DcForm form(bed.inputs);
    ASSERT_TRUE(form.Open());
    // At sample 9999 only one of the five segment samples lies inside the waveform: Replace gives
    // 2, Add 3 + 2, Subtract 3 - 2, Multiply 3 × 2.
    form.SetText(kEditStart, "9.999");  // T - s: one sample left
    form.SetSelection(kPeriodUnit, TimeUnit::kMicroSeconds);
    form.SetText(kPeriod, "5");
    form.SetText(dc_ids::kValue, "2");
    ASSERT_TRUE(form.CreateSegment().created);
    ASSERT_TRUE(form.ApplyToWaveform(c.op));
    EXPECT_TRUE(form.Applied());
    EXPECT_EQ(bed.samples[9998], 3.0);
    EXPECT_EQ(bed.samples[9999], c.expected);
    // Index 10000 is past the waveform's 10000 samples but still inside the buffer, which must
    // keep its 3 V there.
    EXPECT_EQ(bed.samples[10000], 3.0) << "nothing beyond the waveform";
  }
}

TEST_F(FrameTest, ResultCarriesEditStartPeriodAndOnlyTheOwnSettingsBlock) {
  form_.SetText(kEditStart, "1");
  // Edit start 1 ms = 1'000'000 ns; the 2.5 µs period truncates to 2 µs = 2000 ns.
  ASSERT_TRUE(Create("2.5", "-20").created);
  ASSERT_TRUE(form_.ApplyToWaveform(CombineOp::Replace));
  const DialogResult result = form_.Result();
  EXPECT_EQ(result.editStart, 1'000'000);
  EXPECT_EQ(result.appliedLength, 2000);
  // DcSettings holds the period in ns, its unit and the value.
  EXPECT_EQ(result.settings.dc, (DcSettings{2000, TimeUnit::kMicroSeconds, -20.0}));
  // Clearing the DC block and comparing with a default CreationSettings shows that no other form's
  // block was filled.
  CreationSettings others = result.settings;
  others.dc = DcSettings{};
  EXPECT_EQ(others, CreationSettings{});
}

TEST_F(FrameTest, UnknownControlsAreRefused) {
  EXPECT_FALSE(form_.SetText(4242, "1"));
  EXPECT_FALSE(form_.SetSelection(4242, 0));
  // A selection index of 4 is refused for the period unit; refusals are reported by the false
  // return.
  EXPECT_FALSE(form_.SetSelection(kPeriodUnit, 4));
  EXPECT_EQ(form_.FieldByEdit(4242), nullptr);
}

// Every form's controls: distinct edit, unit and mark ids that lead back to their field.
TEST(FormControlsTest, EveryFieldHasItsOwnControls) {
  FormBed bed(kT, kS);
  std::vector<std::unique_ptr<SegmentForm>> forms;
  forms.push_back(std::make_unique<SineForm>(bed.inputs));
  forms.push_back(std::make_unique<RectangleForm>(bed.inputs));
  forms.push_back(std::make_unique<DcForm>(bed.inputs));
  forms.push_back(std::make_unique<RampForm>(bed.inputs));
  forms.push_back(std::make_unique<ExponentialForm>(bed.inputs));
  forms.push_back(std::make_unique<NoiseForm>(bed.inputs));
  for (const auto& form : forms) {
    // The caption names the form in failure output.
    SCOPED_TRACE(form->Caption());
    std::set<int> ids;
    size_t expected = 0;
    for (const FormField* field : form->Fields()) {
      EXPECT_EQ(form->FieldByEdit(field->editId), field);
      EXPECT_NE(field->markId, 0);
      ids.insert(field->editId);
      ids.insert(field->markId);
      expected += 2;
      // A unitId of 0 means the field has no unit control, so it adds nothing to the count.
      if (field->unitId != 0) {
        ids.insert(field->unitId);
        ++expected;
      }
    }
    // Any two equal ids would make the set smaller than the count.
    EXPECT_EQ(ids.size(), expected);
  }
}

}  // namespace
}  // namespace zel
