// The open waveform's New, Open and Save rules, shared by the main window and zeltool.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/WaveformSession.h"
#include "tests/ScratchFolder.h"

namespace zel {
namespace {

using testing_support::ReadBytes;
using testing_support::ScratchFolder;
using testing_support::WriteBytes;

// Sample count of the test file; totalTime below is derived from it.
constexpr uint32_t kCount = 1000;

// A file of the given layout kind with every part set apart from its default.
struct SampleFile {
  DocumentFileData data;
  ViewState view;
  // These flags differ from what New gives (editAllowed 1, furtherFlag3 0), so an opened
  // own-layout file visibly keeps them.
  EditingFlags flags{0, 0, 0, 1};
  // Built with an explicit length of 9 so the embedded NUL byte is kept; a plain literal would
  // stop at it.
  std::string tag = std::string("tag\0bytes", 9);
  std::vector<double> samples;

  SampleFile() {
    // samplingTime100 of 3 is reported as SamplingTime 300, and 300 per sample times 1000 samples
    // gives a totalTime of 300000.
    data.header.totalTime = int64_t{3} * 100 * kCount;
    data.header.samplingTime100 = 3;
    data.header.sampleCount = kCount;
    data.header.revisionStamp = 101;
    data.header.creationStamp = 202;
    data.header.editCount = 7;
    data.header.documentTag = "DOCTAG";
    data.outputSettings = {1, 1, 0, 25, 1};
    data.creationSettings.dc.value = -4.5;
    view.cursorPos = 123;
    view.zoomAvailable = 1;
    view.zoomLevelCount = 4;
    samples.resize(kCount);
    // A sine scaled to ±4 gives samples distinct values, so one read back at any index shows the
    // data came through unchanged.
    for (uint32_t i = 0; i < kCount; ++i) samples[i] = std::sin(i * 0.01) * 4.0;
  }
  void Write(const std::filesystem::path& path, int32_t layoutKind) const {
    // An ASSERT failing in this void helper ends only the helper; the calling test goes on.
    ASSERT_TRUE(WriteWaveformFile(path, data, samples, view, flags, tag, layoutKind).ok);
  }
};

class WaveformSessionTest : public ::testing::Test {
 protected:
  ScratchFolder folder_;
  SampleFile file_;
  // The session reads time from this fixed clock rather than the real one.
  FixedClock clock_{1700000000};
  WaveformSession session_{clock_};
};

TEST_F(WaveformSessionTest, OwnLayoutFileOpensWholeAndSavesBackByteForByte) {
  file_.Write(folder_ / "in.zel", 0);
  ASSERT_TRUE(session_.Open(folder_ / "in.zel").ok);
  EXPECT_TRUE(session_.OwnLayout());
  EXPECT_FALSE(session_.ViewNeedsReset());
  EXPECT_TRUE(session_.View() == file_.view);
  EXPECT_EQ(session_.Flags().editAllowed, 0);
  EXPECT_EQ(session_.Flags().furtherFlag3, 1);
  EXPECT_EQ(session_.Tag(), file_.tag);
  EXPECT_EQ(session_.Doc().CreationSettings(), file_.data.creationSettings);
  EXPECT_EQ(session_.Doc().EditCount(), 7);
  EXPECT_EQ(session_.Doc().Samples()[500], file_.samples[500]);

  ASSERT_TRUE(session_.Save(folder_ / "out.zel").ok);
  // Saving an unchanged own-layout file must reproduce it exactly.
  EXPECT_EQ(ReadBytes(folder_ / "out.zel"), ReadBytes(folder_ / "in.zel"));
}

TEST_F(WaveformSessionTest, OtherLayoutKindBringsTimingSamplesAndOutputSettingsOnly) {
  file_.Write(folder_ / "other.zel", 3);
  ASSERT_TRUE(session_.Open(folder_ / "other.zel").ok);
  EXPECT_FALSE(session_.OwnLayout());
  EXPECT_EQ(session_.LayoutKind(), 3);
  // A file of another layout kind brings no view to use, so the view must be reset; its tag,
  // creation settings and flags are not taken either.
  EXPECT_TRUE(session_.ViewNeedsReset());
  EXPECT_EQ(session_.Flags().editAllowed, 1);
  EXPECT_EQ(session_.Flags().furtherFlag3, 0);
  EXPECT_EQ(session_.Tag(), "");
  EXPECT_EQ(session_.Doc().CreationSettings(), CreationSettings{});
  EXPECT_EQ(session_.Doc().OutputSettings(), file_.data.outputSettings);
  EXPECT_EQ(session_.Doc().SampleCount(), kCount);
  EXPECT_EQ(session_.Doc().SamplingTime(), 300u);
  EXPECT_EQ(session_.Doc().Samples()[999], file_.samples[999]);

  ViewState reset;
  reset.cursorPos = 0;
  reset.zoomLevelCount = 9;
  // Setting a view clears the reset need, and the save writes the program's own layout, which a
  // fresh session reopens with that view.
  session_.SetView(reset);
  EXPECT_FALSE(session_.ViewNeedsReset());
  ASSERT_TRUE(session_.Save(folder_ / "own.zel").ok);
  WaveformSession reopened;
  ASSERT_TRUE(reopened.Open(folder_ / "own.zel").ok);
  EXPECT_TRUE(reopened.OwnLayout());
  EXPECT_TRUE(reopened.View() == reset);
}

TEST_F(WaveformSessionTest, NewStartsCleanAndARefusedOpenChangesNothing) {
  file_.Write(folder_ / "in.zel", 0);
  ASSERT_TRUE(session_.Open(folder_ / "in.zel").ok);
  // New makes a document of 250000 samples; 50 is below the shortest sampling time, so that call
  // is refused and the document stays as it was.
  ASSERT_TRUE(session_.New(100, 250000));
  EXPECT_EQ(session_.Tag(), "");
  EXPECT_EQ(session_.Flags().editAllowed, 1);
  EXPECT_TRUE(session_.ViewNeedsReset());
  EXPECT_FALSE(session_.New(50, 10)) << "below the shortest sampling time";
  EXPECT_EQ(session_.Doc().SampleCount(), 250000u);

  // 100 bytes of 0x55 are not a valid waveform file; the refused Open must give a message and
  // leave the document, view state and tag from New untouched.
  WriteBytes(folder_ / "bad.zel", std::vector<uint8_t>(100, 0x55));
  const FileResult refused = session_.Open(folder_ / "bad.zel");
  EXPECT_FALSE(refused.ok);
  EXPECT_FALSE(refused.message.empty());
  EXPECT_EQ(session_.Doc().SampleCount(), 250000u);
  EXPECT_TRUE(session_.ViewNeedsReset());
  EXPECT_EQ(session_.Tag(), "");
}

}  // namespace
}  // namespace zel
