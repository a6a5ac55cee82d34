/*
 * Checks CTAMDoc's waveform model: which timings it accepts and how it stores them, and what a new
 * waveform or a file load resets or keeps. It also covers stamps from a fixed clock, total-time
 * changes with their undo and redo, and the edit history's order, size and memory budget. It
 * compares the modified flag, edit count and output settings against the saved state, and checks
 * the out-of-range test and the notices an output window listens for. The fixture's clock always
 * gives the same second, so stamps taken in a test equal NewStamp. Samples written straight
 * through Samples() set up a state, and DocumentEdit makes recorded edits.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "model/CTAMDoc.h"
#include "model/DocumentEdit.h"

namespace zel {
namespace {

// Serves both as the fixed clock's time and as the random seed in the stamp test.
constexpr int64_t kSecond = 1765000000;

class DocumentTest : public ::testing::Test {
 protected:
  DocumentTest() : clock_(kSecond), doc_(std::make_unique<CTAMDoc>(clock_)) {}

  // A waveform whose samples all differ: sample i holds i / 1000 V.
  void NewRamp(uint32_t samplingTime, uint32_t count) {
    ASSERT_TRUE(doc_->NewWaveform(samplingTime, count));
    // Writing straight through Samples() records no edit, so the ramp is the unmodified starting
    // state.
    for (uint32_t i = 0; i < count; ++i) doc_->Samples()[i] = i / 1000.0;
  }
  // One dialog edit: every sample gets value.
  void Edit(double value) {
    // One DocumentEdit with one Commit makes one undo step.
    DocumentEdit edit(*doc_);
    for (uint32_t i = 0; i < doc_->SampleCount(); ++i) edit.Samples()[i] = value;
    edit.Commit();
  }
  // Open: a file's header taken over with the given edit count.
  void Open(int32_t editCount) {
    DocumentHeader h;
    // 2 × 100 ns × 100 samples. No sample data is passed.
    h.totalTime = 200 * 100;
    h.samplingTime100 = 2;
    h.sampleCount = 100;
    h.editCount = editCount;
    doc_->LoadFromFile(h, OutputSettings{}, CreationSettings{}, {});
  }

  FixedClock clock_;
  std::unique_ptr<CTAMDoc> doc_;
};

struct TimingCase {
  uint32_t samplingTime;
  uint32_t count;
  bool accepted;
  uint32_t storedSamplingTime;
  int64_t totalTime;
};

TEST_F(DocumentTest, SetTimingAcceptsOnlyRepresentableTimings) {
  // 150 ns is stored rounded down to 100, giving 100 × 10 = 1000. 262144 samples are accepted and
  // 262145 refused. 419430400 ns is accepted, while 419430500, one 100 ns step more, is refused.
  const TimingCase cases[] = {
      {99, 10, false, 0, 0},      {100, 262145, false, 0, 0},
      {100, 0, false, 0, 0},      {419430500, 10, false, 0, 0},
      {150, 10, true, 100, 1000}, {419430400, 262144, true, 419430400, 109951162777600},
      {100, 1, true, 100, 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.samplingTime) + " ns x " + std::to_string(c.count));
    // Each case first sets 5000 ns × 7 = 35000, so a refusal can be seen to leave that unchanged.
    ASSERT_TRUE(doc_->SetTiming(5000, 7));
    EXPECT_EQ(doc_->SetTiming(c.samplingTime, c.count), c.accepted);
    if (c.accepted) {
      EXPECT_EQ(doc_->SamplingTime(), c.storedSamplingTime);
      EXPECT_EQ(doc_->SampleCount(), c.count);
      EXPECT_EQ(doc_->TotalTime(), c.totalTime);
    } else {
      EXPECT_EQ(doc_->SamplingTime(), 5000u);
      EXPECT_EQ(doc_->SampleCount(), 7u);
      EXPECT_EQ(doc_->TotalTime(), 35000);
    }
  }
}

TEST_F(DocumentTest, NewWaveformResetsEverythingButKeepsNothingOfTheOldOne) {
  NewRamp(1000, 50);
  Edit(3.0);
  OutputSettings changed;
  changed.repeatCount = 9;
  changed.outputRange = 1;
  doc_->SetOutputSettings(changed);
  CreationSettings creation;
  creation.sine.amplitude = 2.5;
  doc_->SetCreationSettings(creation);
  DocumentHeader tagged;
  tagged.sampleCount = 50;
  tagged.samplingTime100 = 10;
  tagged.totalTime = 50000;
  tagged.documentTag = "TAG";
  doc_->LoadFromFile(tagged, changed, creation, {});

  ASSERT_TRUE(doc_->NewWaveform(200, 30));
  EXPECT_TRUE(doc_->HasWaveform());
  EXPECT_FALSE(doc_->IsModified());
  EXPECT_FALSE(doc_->UndoAvailable());
  EXPECT_EQ(doc_->EditCount(), 0);
  EXPECT_EQ(doc_->OutputSettings(), OutputSettings{});
  EXPECT_FALSE(doc_->OutputSettingsChanged());
  EXPECT_FALSE(doc_->RangeChanged());
  EXPECT_EQ(doc_->CreationSettings(), CreationSettings{});
  EXPECT_EQ(doc_->DocumentTag(), "");
  // All MaxSamples entries are checked, not only the 30 in use, so nothing of the old ramp
  // survives past the new end.
  for (uint32_t i = 0; i < MaxSamples; ++i) ASSERT_EQ(doc_->Samples()[i], 0.0) << i;
  // Both stamps come from the same second of a fixed clock.
  EXPECT_EQ(doc_->CreationStamp(), doc_->NewStamp());
  EXPECT_EQ(doc_->RevisionStamp(), doc_->NewStamp());
}

TEST_F(DocumentTest, RefusedNewWaveformChangesNothing) {
  NewRamp(1000, 50);
  Edit(3.0);
  // 99 ns is below the accepted timings, so the edited waveform stays.
  EXPECT_FALSE(doc_->NewWaveform(99, 10));
  EXPECT_EQ(doc_->SampleCount(), 50u);
  EXPECT_EQ(doc_->EditCount(), 1);
  EXPECT_EQ(doc_->Samples()[10], 3.0);
}

TEST(DocumentStamp, SkipsFirstValueModHundredDrawsOfTheSameSeed) {
  FixedClock clock(kSecond);
  auto doc = std::make_unique<CTAMDoc>(clock);
  // The expected stamp is rebuilt from two generators with the clock's second as seed. The first
  // draw mod 100 gives how many draws to skip, and the draw after those is the stamp.
  CrtRandom reference(static_cast<uint32_t>(kSecond));
  const int skip = reference.Next() % 100;
  CrtRandom again(static_cast<uint32_t>(kSecond));
  for (int i = 0; i < skip; ++i) again.Next();
  const int expected = again.Next();
  EXPECT_EQ(doc->NewStamp(), expected);
  EXPECT_GE(expected, 0);
  EXPECT_LE(expected, 32767);
}

TEST_F(DocumentTest, LongerTotalTimeZeroFillsTheTailAndUndoRestoresTheOldTiming) {
  NewRamp(200, 1000);
  // 1500 samples at 100 ns give 150000; the first 1000 keep the ramp and the new tail is zero.
  ASSERT_TRUE(doc_->ChangeTotalTime(100, 1500));
  EXPECT_EQ(doc_->SamplingTime(), 100u);
  EXPECT_EQ(doc_->SampleCount(), 1500u);
  EXPECT_EQ(doc_->TotalTime(), 150000);
  for (uint32_t i = 0; i < 1000; ++i) ASSERT_EQ(doc_->Samples()[i], i / 1000.0) << i;
  for (uint32_t i = 1000; i < 1500; ++i) ASSERT_EQ(doc_->Samples()[i], 0.0) << i;
  EXPECT_TRUE(doc_->IsModified());
  EXPECT_EQ(doc_->EditCount(), 1);

  // Preset to Samples so that Undo is seen to write Timing into it.
  EditKind kind = EditKind::Samples;
  ASSERT_TRUE(doc_->Undo(&kind));
  EXPECT_EQ(kind, EditKind::Timing);
  EXPECT_EQ(doc_->SamplingTime(), 200u);
  EXPECT_EQ(doc_->SampleCount(), 1000u);
  // The old 200 ns × 1000 samples give 200000.
  EXPECT_EQ(doc_->TotalTime(), 200000);
  for (uint32_t i = 0; i < 1000; ++i) ASSERT_EQ(doc_->Samples()[i], i / 1000.0) << i;
  EXPECT_FALSE(doc_->IsModified());
  EXPECT_EQ(doc_->EditCount(), 0);
}

TEST_F(DocumentTest, ShorterTotalTimeEditedThenUndoneGetsTheCutSamplesBack) {
  NewRamp(200, 1000);
  // The edit overwrites all 400 remaining samples. The first undo takes it back, and the second
  // restores the 600 that the shrink cut off.
  ASSERT_TRUE(doc_->ChangeTotalTime(200, 400));
  Edit(-1.0);
  ASSERT_TRUE(doc_->Undo());
  ASSERT_TRUE(doc_->Undo());
  EXPECT_EQ(doc_->SampleCount(), 1000u);
  for (uint32_t i = 0; i < 1000; ++i) ASSERT_EQ(doc_->Samples()[i], i / 1000.0) << i;
}

// A longer total time zero-fills samples that an earlier, still longer state needs back.
TEST_F(DocumentTest, UndoingAShrinkAfterAGrowGivesBackTheFirstTail) {
  NewRamp(200, 1000);
  // The grow to 800 zero-fills 400 … 799. Undoing both must still return the ramp's values there
  // and beyond, which only the shrink's step kept.
  ASSERT_TRUE(doc_->ChangeTotalTime(200, 400));
  ASSERT_TRUE(doc_->ChangeTotalTime(200, 800));
  for (uint32_t i = 400; i < 800; ++i) ASSERT_EQ(doc_->Samples()[i], 0.0) << i;
  ASSERT_TRUE(doc_->Undo());
  ASSERT_TRUE(doc_->Undo());
  EXPECT_EQ(doc_->SampleCount(), 1000u);
  for (uint32_t i = 0; i < 1000; ++i) ASSERT_EQ(doc_->Samples()[i], i / 1000.0) << i;
  ASSERT_TRUE(doc_->Redo());
  ASSERT_TRUE(doc_->Redo());
  EXPECT_EQ(doc_->SampleCount(), 800u);
  // Redo gives back the grown state: the ramp below 400 and zeros from 400 to 799.
  for (uint32_t i = 0; i < 800; ++i) ASSERT_EQ(doc_->Samples()[i], i < 400 ? i / 1000.0 : 0.0) << i;
}

TEST_F(DocumentTest, RefusedTotalTimeChangeIsNoEdit) {
  NewRamp(200, 1000);
  EXPECT_FALSE(doc_->ChangeTotalTime(100, 262145));
  EXPECT_EQ(doc_->SampleCount(), 1000u);
  EXPECT_EQ(doc_->EditCount(), 0);
  EXPECT_FALSE(doc_->UndoAvailable());
  EXPECT_FALSE(doc_->IsModified());
}

TEST_F(DocumentTest, EditsAreUndoneAndRedoneInOrder) {
  NewRamp(100, 100);
  Edit(1.0);
  const int32_t stampAfterFirst = doc_->RevisionStamp();
  Edit(2.0);
  EXPECT_EQ(doc_->EditCount(), 2);
  EXPECT_EQ(doc_->RevisionStamp(), stampAfterFirst);  // same second, same stamp

  // Preset to Timing so that Undo is seen to write Samples.
  EditKind kind = EditKind::Timing;
  ASSERT_TRUE(doc_->Undo(&kind));
  EXPECT_EQ(kind, EditKind::Samples);
  for (uint32_t i = 0; i < 100; ++i) ASSERT_EQ(doc_->Samples()[i], 1.0) << i;
  EXPECT_EQ(doc_->EditCount(), 1);
  EXPECT_TRUE(doc_->IsModified());
  EXPECT_TRUE(doc_->UndoAvailable());
  EXPECT_TRUE(doc_->RedoAvailable());

  ASSERT_TRUE(doc_->Undo());
  for (uint32_t i = 0; i < 100; ++i) ASSERT_EQ(doc_->Samples()[i], i / 1000.0) << i;
  EXPECT_EQ(doc_->EditCount(), 0);
  EXPECT_FALSE(doc_->IsModified());
  kind = EditKind::Timing;
  // A failed undo leaves the kind argument untouched.
  EXPECT_FALSE(doc_->Undo(&kind));
  EXPECT_EQ(kind, EditKind::Timing);

  EditRange span;
  ASSERT_TRUE(doc_->Redo(&kind, &span));
  EXPECT_EQ(kind, EditKind::Samples);
  EXPECT_EQ(span.start, 0u);
  // Without a commit span the redo span is the changed range, and every sample changed from the
  // ramp to 1.0.
  EXPECT_EQ(span.end, 100u);
  for (uint32_t i = 0; i < 100; ++i) ASSERT_EQ(doc_->Samples()[i], 1.0) << i;
  EXPECT_EQ(doc_->EditCount(), 1);
  EXPECT_TRUE(doc_->IsModified());

  // A new edit drops what could have been redone.
  Edit(3.0);
  EXPECT_FALSE(doc_->RedoAvailable());
  // The new edit dropped the step that could have been redone.
  EXPECT_FALSE(doc_->Redo());
  ASSERT_TRUE(doc_->Undo());
  for (uint32_t i = 0; i < 100; ++i) ASSERT_EQ(doc_->Samples()[i], 1.0) << i;
}

TEST_F(DocumentTest, AHundredAndFiftyEditsOfEveryKindAreUndoneAndRedone) {
  NewRamp(100, 2000);
  std::vector<std::vector<double>> states;
  std::vector<uint32_t> counts;
  auto remember = [&] {
    // states[e] and counts[e] hold the document after e edits, with entry 0 the starting ramp.
    states.emplace_back(doc_->Samples(), doc_->Samples() + doc_->SampleCount());
    counts.push_back(doc_->SampleCount());
  };
  remember();
  for (int e = 0; e < 150; ++e) {
    // Every tenth edit, e = 9, 19, …, changes the total time, alternating 1500 and 2000 samples;
    // that makes 15 such edits and 135 sample edits.
    if (e % 10 == 9) {
      ASSERT_TRUE(doc_->ChangeTotalTime(100, e % 20 == 9 ? 1500 : 2000));
    } else {
      DocumentEdit edit(*doc_);
      // Indices wrap at 1500, so the writes stay inside the shorter length.
      for (uint32_t i = 0; i < 20; ++i) edit.Samples()[(e * 13 + i) % 1500] = e + i * 0.5;
      edit.Commit();
    }
    remember();
  }
  for (int e = 150; e > 0; --e) {
    ASSERT_TRUE(doc_->Undo()) << e;
    ASSERT_EQ(doc_->SampleCount(), counts[e - 1]) << e;
    ASSERT_TRUE(std::equal(states[e - 1].begin(), states[e - 1].end(), doc_->Samples())) << e;
  }
  EXPECT_FALSE(doc_->IsModified());
  for (int e = 1; e <= 150; ++e) {
    ASSERT_TRUE(doc_->Redo()) << e;
    ASSERT_EQ(doc_->SampleCount(), counts[e]) << e;
    ASSERT_TRUE(std::equal(states[e].begin(), states[e].end(), doc_->Samples())) << e;
  }
  EXPECT_EQ(doc_->EditCount(), 150);
  // Only changed stretches are kept: 135 edits of 20 samples and a few tails.
  EXPECT_LT(doc_->History().Bytes(), size_t{1} << 20);
}

TEST_F(DocumentTest, WholeWaveformEditsStayWithinTheMemoryBudget) {
  // Each of the 40 edits rewrites every one of MaxSamples samples, so each step keeps a
  // full-length stretch and the budget soon drops old steps.
  NewRamp(100, MaxSamples);
  for (int e = 1; e <= 40; ++e) Edit(e);
  const EditHistory& h = doc_->History();
  EXPECT_LE(h.Bytes(), EditHistory::kBudgetBytes);
  EXPECT_GE(h.UndoCount(), 30u);
  EXPECT_LT(h.UndoCount(), 40u);
  // The oldest steps went: undoing all that is kept ends on a later edit, still modified.
  const size_t kept = h.UndoCount();
  for (size_t i = 0; i < kept; ++i) ASSERT_TRUE(doc_->Undo());
  EXPECT_FALSE(doc_->Undo());
  // Edit e writes e everywhere, so after undoing the kept steps sample 7 holds 40 - kept. With 35
  // kept, for example, it holds 5.0.
  EXPECT_EQ(doc_->Samples()[7], static_cast<double>(40 - kept));
  EXPECT_TRUE(doc_->IsModified());
}

TEST(EditHistoryTest, ChangedRangeComparesBitForBit) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    std::vector<double> before, after;
    uint32_t start, end;
  };
  // Unchanged input gives the empty range at its length, such as [3,3). NaN equal to NaN counts as
  // unchanged, while 0.0 against -0.0 counts as changed.
  const Case cases[] = {
      {{1, 2, 3}, {1, 2, 3}, 3, 3}, {{1, 2, 3}, {1, 5, 3}, 1, 2}, {{1, 2, 3}, {0, 2, 4}, 0, 3},
      {{nan, 2}, {nan, 2}, 2, 2},   {{0.0, 1}, {-0.0, 1}, 0, 1},  {{}, {}, 0, 0},
  };
  for (const auto& c : cases) {
    const EditRange r = EditHistory::ChangedRange(c.before, c.after);
    EXPECT_EQ(r.start, c.start);
    EXPECT_EQ(r.end, c.end);
  }
}

// Steps after Open: E = edit, S = save, U = undo, R = redo. A state that differs from the
// saved one is modified, whichever way the document got there.
struct ModifiedCase {
  const char* steps;
  bool modified;
};

// "ESUE" ends at edit count 6, the count saved, yet it is modified because the new edit replaced
// the saved step. Equal counts alone therefore do not mean unmodified. SavedEditCount stays at the
// opened 5 through every MarkSaved.
TEST_F(DocumentTest, ModifiedMeansDifferentFromTheSavedState) {
  const ModifiedCase cases[] = {
      {"", false},       {"E", true},    {"EU", false}, {"ESEU", false}, {"ESU", true},
      {"ES", false},     {"EEU", true},  {"EUR", true}, {"ESUR", false}, {"EEUSR", true},
      {"EEUSRU", false}, {"ESUE", true}, {"EUE", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.steps);
    // Each case reopens, so the history and the saved state start over.
    Open(5);
    for (const char* s = c.steps; *s != '\0'; ++s) {
      if (*s == 'E') Edit(1.5);
      if (*s == 'S') doc_->MarkSaved();
      if (*s == 'U') doc_->Undo();
      if (*s == 'R') doc_->Redo();
    }
    EXPECT_EQ(doc_->IsModified(), c.modified);
    EXPECT_EQ(doc_->SavedEditCount(), 5);
  }
}

// A count read from a file at either limit of its field stays there instead of wrapping
// (an edit of 2147483647 used to save -2147483648).
TEST_F(DocumentTest, EditCountStaysAtTheLimitsOfItsField) {
  struct Case {
    int32_t opened;
    const char* steps;
    int32_t count;
  };
  // From INT32_MAX an edit leaves the count there, and undo then redo ends on it again. From
  // INT32_MIN an edit reaches INT32_MIN + 1 and its undo comes back to INT32_MIN, while an undo
  // with nothing to undo leaves it.
  const Case cases[] = {
      {INT32_MAX, "E", INT32_MAX}, {INT32_MAX, "EUR", INT32_MAX}, {INT32_MAX - 1, "EE", INT32_MAX},
      {INT32_MIN, "U", INT32_MIN}, {INT32_MIN, "EU", INT32_MIN},  {INT32_MIN, "E", INT32_MIN + 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.opened << " " << c.steps);
    Open(c.opened);
    for (const char* s = c.steps; *s != '\0'; ++s) {
      if (*s == 'E') Edit(1.5);
      if (*s == 'U') doc_->Undo();
      if (*s == 'R') doc_->Redo();
    }
    EXPECT_EQ(doc_->EditCount(), c.count);
  }
}

// A range change sets RangeChanged but not modified, and MarkSaved clears it.
TEST_F(DocumentTest, RangeChangeAloneLeavesModifiedClear) {
  Open(0);
  doc_->SetOutputRange(1);
  EXPECT_EQ(doc_->OutputRange(), 1);
  EXPECT_TRUE(doc_->RangeChanged());
  EXPECT_FALSE(doc_->OutputSettingsChanged());
  EXPECT_FALSE(doc_->IsModified());
  doc_->MarkSaved();
  EXPECT_FALSE(doc_->RangeChanged());
}

struct SettingsChange {
  const char* what;
  void (*apply)(OutputSettings&);
  bool settingsChanged;
  bool rangeChanged;
};

TEST_F(DocumentTest, OutputSettingsChangedComparesAllButTheRange) {
  // Every field other than outputRange sets OutputSettingsChanged, while outputRange sets only
  // RangeChanged. Taking the new settings as saved clears both.
  const SettingsChange cases[] = {
      {"startControl", [](OutputSettings& s) { s.startControl = 1; }, true, false},
      {"outputMode", [](OutputSettings& s) { s.outputMode = 1; }, true, false},
      {"triggerPolarity", [](OutputSettings& s) { s.triggerPolarity = 1; }, true, false},
      {"repeatCount low", [](OutputSettings& s) { s.repeatCount = 2; }, true, false},
      {"repeatCount high", [](OutputSettings& s) { s.repeatCount = 257; }, true, false},
      {"outputRange", [](OutputSettings& s) { s.outputRange = 1; }, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Open(0);
    OutputSettings s = doc_->OutputSettings();
    c.apply(s);
    doc_->SetOutputSettings(s);
    EXPECT_EQ(doc_->OutputSettingsChanged(), c.settingsChanged);
    EXPECT_EQ(doc_->RangeChanged(), c.rangeChanged);
    doc_->SetSavedOutputSettings(s);
    EXPECT_FALSE(doc_->OutputSettingsChanged());
    EXPECT_FALSE(doc_->RangeChanged());
  }
}

TEST_F(DocumentTest, LoadFromFileTakesTheFileStateAsSaved) {
  DocumentHeader h;
  h.totalTime = 3 * 100 * 40;
  h.samplingTime100 = 3;
  h.sampleCount = 40;
  h.samplingStep = 7;
  h.reserved = 9;
  h.revisionStamp = 111;
  h.creationStamp = 222;
  h.editCount = 12;
  h.documentTag = "ABCDEFGHIJ";
  OutputSettings out;
  out.startControl = 1;
  out.repeatCount = 256;
  out.outputRange = 1;
  CreationSettings creation;
  creation.noise.amplitude = 0.25;
  doc_->LoadFromFile(h, out, creation, {});

  EXPECT_TRUE(doc_->HasWaveform());
  EXPECT_EQ(doc_->SamplingTime(), 300u);
  EXPECT_EQ(doc_->SampleCount(), 40u);
  // 3 × 100 ns × 40 = 12000.
  EXPECT_EQ(doc_->TotalTime(), 12000);
  EXPECT_EQ(doc_->EditCount(), 12);
  EXPECT_EQ(doc_->SavedEditCount(), 12);
  EXPECT_FALSE(doc_->OutputSettingsChanged());
  EXPECT_FALSE(doc_->RangeChanged());
  EXPECT_EQ(doc_->OutputSettings(), out);
  EXPECT_EQ(doc_->CreationSettings(), creation);
  // The written header always holds step 100 and reserved 0 whatever the file held. It keeps both
  // stamps, and the tag is cut to its first eight characters.
  const DocumentFileData back = doc_->GetFileData();
  EXPECT_EQ(back.header.samplingStep, 100u);
  EXPECT_EQ(back.header.reserved, 0u);
  EXPECT_EQ(back.header.revisionStamp, 111);
  EXPECT_EQ(back.header.creationStamp, 222);
  EXPECT_EQ(back.header.documentTag, "ABCDEFGH");
}

// A file may pass its check with a step other than 100 ns (even 0 with a total time of 0);
// the document's total time always follows its own 100 ns steps.
TEST_F(DocumentTest, LoadedTotalTimeFollowsTheDocumentsOwnStep) {
  const struct {
    uint32_t step;
    int64_t fileTotal;
  } cases[] = {{100, 6000}, {0, 0}, {50, 3000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.step);
    DocumentHeader h;
    h.samplingTime100 = 3;
    h.sampleCount = 20;
    h.samplingStep = c.step;
    h.totalTime = c.fileTotal;
    doc_->LoadFromFile(h, OutputSettings{}, CreationSettings{}, {});
    // 3 × 100 ns × 20 = 6000, whichever step and total the file gave.
    EXPECT_EQ(doc_->TotalTime(), 6000);
    EXPECT_EQ(doc_->GetFileData().header.samplingStep, 100u);
    doc_->LoadBasicFromFile(h, OutputSettings{}, {});
    EXPECT_EQ(doc_->TotalTime(), 6000);
  }
}

TEST_F(DocumentTest, LoadBasicFromFileKeepsOnlyTimingAndOutputSettings) {
  NewRamp(100, 100);
  Edit(1.0);
  DocumentHeader h;
  h.totalTime = 5 * 100 * 30;
  h.samplingTime100 = 5;
  h.sampleCount = 30;
  h.revisionStamp = 111;
  h.creationStamp = 222;
  h.editCount = 12;
  h.documentTag = "TAG";
  OutputSettings out;
  out.outputMode = 1;
  CreationSettings creation;
  creation.modify.gain = 4.0;
  doc_->SetCreationSettings(creation);
  // Only the timing (5 → 500 ns, 30 samples) and the output settings, as both current and saved,
  // are taken over. Edit count, tag, stamps, creation settings and history all start over, even
  // the creation settings set just before.
  doc_->LoadBasicFromFile(h, out, {});

  EXPECT_EQ(doc_->SampleCount(), 30u);
  EXPECT_EQ(doc_->SamplingTime(), 500u);
  EXPECT_EQ(doc_->EditCount(), 0);
  EXPECT_EQ(doc_->SavedEditCount(), 0);
  EXPECT_EQ(doc_->DocumentTag(), "");
  EXPECT_EQ(doc_->RevisionStamp(), doc_->NewStamp());
  EXPECT_EQ(doc_->CreationStamp(), doc_->NewStamp());
  EXPECT_EQ(doc_->OutputSettings(), out);
  EXPECT_EQ(doc_->SavedOutputSettings(), out);
  EXPECT_EQ(doc_->CreationSettings(), CreationSettings{});
  EXPECT_FALSE(doc_->UndoAvailable());
  EXPECT_FALSE(doc_->IsModified());
}

TEST_F(DocumentTest, OutOfAllRangesLooksOnlyAtValidSamples) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    double value;
    uint32_t index;
    bool outside;
  } cases[] = {
      {-5.0, 0, false}, {10.0, 99, false},  {-5.0001, 0, true}, {10.0001, 99, true},
      {nan, 50, true},  {20.0, 100, false},  // index 100 lies beyond the waveform
  };
  // The limits -5.0 and 10.0 count as inside and NaN as outside. Index 100 lies past the
  // 100-sample waveform, so its 20.0 is ignored.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.value) + " at " + std::to_string(c.index));
    ASSERT_TRUE(doc_->NewWaveform(100, 100));
    // NewWaveform zeroes all MaxSamples entries, so each case sees only its own value.
    doc_->Samples()[c.index] = c.value;
    EXPECT_EQ(doc_->OutOfAllRanges(), c.outside);
  }
}

// What an open output window is told: each new range, and each edit after which some sample
// lies outside every range (the window then comes to the front).
struct OutputWindowRecord {
  explicit OutputWindowRecord(const CTAMDoc& doc)
      : subscription(doc.Subscribe([this, &doc](const DocumentChange& c) {
          if (c.cause == ChangeCause::OutputSettings) ranges += std::to_string(doc.OutputRange());
          if ((c.cause == ChangeCause::Edit || c.cause == ChangeCause::Redo) &&
              doc.OutOfAllRanges())
            ++fronts;
        })) {}
  std::string ranges;
  int fronts = 0;
  ChangeNotifier::Subscription subscription;
};

TEST_F(DocumentTest, OpenOutputDialogHearsRangeAndOutOfRangeEdits) {
  NewRamp(100, 100);
  doc_->SetOutputRange(1);  // no dialog attached: nothing to tell
  auto link = std::make_unique<OutputWindowRecord>(*doc_);
  doc_->SetOutputRange(0);
  doc_->SetOutputRange(1);
  EXPECT_EQ(link->ranges, "01");

  // 9.0 lies inside the 10.0 limit. -6.0 lies below -5.0, and the total-time change, itself an
  // edit, keeps those samples, so each of them brings the window forward.
  Edit(9.0);
  EXPECT_EQ(link->fronts, 0);
  Edit(-6.0);
  EXPECT_EQ(link->fronts, 1);
  ASSERT_TRUE(doc_->ChangeTotalTime(100, 200));
  EXPECT_EQ(link->fronts, 2);

  // Once ended, later out-of-range edits reach the record no more.
  link->subscription.End();
  Edit(-6.0);
  EXPECT_EQ(link->fronts, 2);
}

}  // namespace
}  // namespace zel
