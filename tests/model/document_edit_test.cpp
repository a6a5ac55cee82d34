#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "model/CTAMDoc.h"
#include "model/DocumentEdit.h"

namespace zel {
namespace {

class DocumentEditTest : public ::testing::Test {
 protected:
  DocumentEditTest() : clock_(1765000000), doc_(clock_) {
    // A ramp the document counts as opened: sample i holds i / 1000 V.
    std::vector<double> ramp(1000);
    for (uint32_t i = 0; i < ramp.size(); ++i) ramp[i] = i / 1000.0;
    DocumentHeader h;
    h.samplingTime100 = 2;
    h.sampleCount = 1000;
    doc_.LoadFromFile(h, OutputSettings{}, CreationSettings{}, ramp);
    subscription_ = doc_.Subscribe([this](const DocumentChange&) { ++told_; });
  }
  bool IsRamp(uint32_t count) const {
    if (doc_.SampleCount() != count || doc_.SamplingTime() != 200) return false;
    for (uint32_t i = 0; i < count; ++i)
      if (doc_.Samples()[i] != i / 1000.0) return false;
    return true;
  }

  FixedClock clock_;
  CTAMDoc doc_;
  int told_ = 0;
  ChangeNotifier::Subscription subscription_;
};

// Writes in several places and two timing changes make one edit: one step, one count, one
// announcement, and one undo takes all of it back.
TEST_F(DocumentEditTest, AnEditOfSeveralStepsIsOneUndoStep) {
  {
    DocumentEdit edit(doc_);
    edit.Samples()[10] = 5.0;
    edit.Samples()[900] = 6.0;
    ASSERT_TRUE(edit.SetTiming(200, 500));  // cuts off sample 900
    ASSERT_TRUE(edit.SetTiming(100, 800));  // zero-fills 500 … 799
    edit.Samples()[700] = 7.0;
    edit.Commit();
  }
  EXPECT_EQ(doc_.EditCount(), 1);
  EXPECT_EQ(doc_.History().UndoCount(), 1u);
  EXPECT_EQ(doc_.UndoKind(), EditKind::Timing);
  EXPECT_EQ(told_, 1);
  EXPECT_EQ(doc_.SampleCount(), 800u);
  EXPECT_EQ(doc_.Samples()[10], 5.0);
  EXPECT_EQ(doc_.Samples()[600], 0.0);
  EXPECT_EQ(doc_.Samples()[700], 7.0);

  ASSERT_TRUE(doc_.Undo());
  EXPECT_TRUE(IsRamp(1000));
  EXPECT_FALSE(doc_.UndoAvailable());
  EXPECT_FALSE(doc_.IsModified());
  ASSERT_TRUE(doc_.Redo());
  EXPECT_EQ(doc_.SampleCount(), 800u);
  EXPECT_EQ(doc_.SamplingTime(), 100u);
  EXPECT_EQ(doc_.Samples()[10], 5.0);
  EXPECT_EQ(doc_.Samples()[700], 7.0);
}

// An edit given up (a dialog cancelled, an exception) leaves the document as it was, with
// nothing recorded and nobody told.
TEST_F(DocumentEditTest, AnEditNotCommittedIsTakenBack) {
  const int32_t stamp = doc_.RevisionStamp();
  {
    DocumentEdit edit(doc_);
    edit.Samples()[0] = 9.0;
    edit.Samples()[999] = 9.0;
    ASSERT_TRUE(edit.SetTiming(100, 2000));
  }
  EXPECT_TRUE(IsRamp(1000));
  EXPECT_EQ(doc_.Samples()[1500], 0.0);
  EXPECT_EQ(doc_.EditCount(), 0);
  EXPECT_FALSE(doc_.UndoAvailable());
  EXPECT_FALSE(doc_.IsModified());
  EXPECT_EQ(doc_.RevisionStamp(), stamp);
  EXPECT_EQ(told_, 0);
  // The document takes the next edit as usual.
  EXPECT_TRUE(doc_.ChangeTotalTime(200, 10));
  EXPECT_EQ(doc_.EditCount(), 1);
}

TEST_F(DocumentEditTest, ARefusedTimingChangesNothingAndTheEditGoesOn) {
  DocumentEdit edit(doc_);
  for (const auto& [samplingTime, count] :
       {std::pair<uint32_t, uint32_t>{99, 10}, {100, MaxSamples + 1}, {100, 0}}) {
    SCOPED_TRACE(std::to_string(samplingTime) + " ns × " + std::to_string(count));
    EXPECT_FALSE(edit.SetTiming(samplingTime, count));
    EXPECT_TRUE(IsRamp(1000));
  }
  edit.Samples()[3] = 1.5;
  edit.Commit();
  EXPECT_EQ(doc_.UndoKind(), EditKind::Samples);
  EXPECT_EQ(told_, 1);
}

TEST_F(DocumentEditTest, CommitNamesTheStretchARedoHandsBack) {
  {
    DocumentEdit edit(doc_);
    edit.Samples()[20] = 1.0;
    edit.Commit(EditRange{10, 40});
    edit.Commit(EditRange{0, 1});  // a second commit records nothing more
  }
  EXPECT_EQ(doc_.EditCount(), 1);
  ASSERT_TRUE(doc_.Undo());
  EditRange span;
  ASSERT_TRUE(doc_.Redo(nullptr, &span));
  EXPECT_EQ(span.start, 10u);
  EXPECT_EQ(span.end, 40u);
}

}  // namespace
}  // namespace zel
