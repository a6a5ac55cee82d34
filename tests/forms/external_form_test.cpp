/*
 * Tests ExternalForm, which loads values from a text file or a waveform file, resamples them onto
 * the document's sampling time, and applies them. The user-facing order is: choose the data
 * sampling unit and value, load the file, optionally set the start and period, Convert, then
 * Apply. Changing any conversion parameter marks the conversion stale and disables Apply, while
 * moving the edit start does not. In the test comments, e is the data sampling time, s the
 * waveform sampling time, c the start time and E the data end time. Each fixture Open builds a
 * fresh zeroed MaxSamples buffer and new DialogInputs, and Write puts files into a scratch folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "file/WaveformFile.h"
#include "forms/ExternalForm.h"
#include "forms/SegmentForm.h"
#include "model/CTAMDoc.h"
#include "tests/ScratchFolder.h"

namespace zel {
namespace {

class ExternalFormTest : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const std::string& bytes) {
    return folder_.Add(name, bytes);
  }

  // A zero waveform of count samples at s ns, the cursor at sample 0.
  ExternalForm& Open(uint32_t count, uint32_t s, const CreationSettings& settings = {}) {
    samples_.assign(MaxSamples, 0.0);
    // The count is widened to int64 before the multiply, so count × s cannot overflow 32 bits; for
    // example 200 × 100,000 = 20,000,000 ns.
    DialogInputs inputs{samples_.data(), int64_t{count} * s, s, 0, settings};
    // Replacing form_ destroys the previous form, so a reference returned by an earlier Open must
    // not be used after the next one.
    form_ = std::make_unique<ExternalForm>(inputs);
    EXPECT_TRUE(form_->Open());
    return *form_;
  }

  testing_support::ScratchFolder folder_;
  std::vector<double> samples_;
  std::unique_ptr<ExternalForm> form_;
};

TEST_F(ExternalFormTest, OpensWithTheRememberedSettings) {
  CreationSettings settings;
  // 1,000,000 ns shown in milliseconds reads back as "1".
  settings.external.dataSampling = 1'000'000;
  settings.external.dataSamplingUnit = TimeUnit::kMilliSeconds;
  settings.external.amplitudeFactor = 2.0;
  settings.external.interpolation = 1;
  ExternalForm& form = Open(200, 100'000, settings);
  EXPECT_EQ(form.DataSampling().text, "1");
  EXPECT_FALSE(form.DataSampling().markShown);
  EXPECT_EQ(form.Amplitude().text, "2.000");
  EXPECT_EQ(form.InterpolationIndex(), 1);
  EXPECT_EQ(form.StartTime().text, "0");
  EXPECT_EQ(form.StartTime().unit, TimeUnit::kNanoSeconds);
  EXPECT_EQ(form.Period().text, "0");
  // A zero period is shown but marked, and the start number stays greyed until by-number mode is
  // chosen.
  EXPECT_TRUE(form.Period().markShown);
  EXPECT_FALSE(form.StartNumber().enabled);
  EXPECT_FALSE(form.ConvertEnabled());
  EXPECT_FALSE(form.ApplyEnabled(CombineOp::Replace));

  ExternalForm& fresh = Open(200, 100'000);
  // Without remembered settings no unit is selected, so the data sampling field is empty and
  // marked.
  EXPECT_EQ(fresh.DataSampling().text, "");  // no unit chosen yet
  EXPECT_TRUE(fresh.DataSampling().markShown);
}

// e = 1 ms, ten values 0 … 9, s = 100 µs: each value covers ten samples.
TEST_F(ExternalFormTest, TextFileConvertedWithAndWithoutInterpolation) {
  // Commas, semicolons, spaces, tabs, CRLF and LF are all accepted as separators; ten values in
  // all.
  const std::string path = Write("ten.csv", "0,1,2,3,4\r\n5;6 7\t8\n9\n");
  struct Case {
    int interpolation;
    const char* amplitude;
    const char* offset;
  };
  // Interpolation 0 holds each value, 1 interpolates linearly; amplitude a and offset o map each
  // value v to o + a·v.
  const Case cases[] = {{0, "1", "0"}, {1, "1", "0"}, {0, "2", "-1"}, {1, "-0.5", "0.25"}};
  for (const auto& c : cases) {
    ExternalForm& form = Open(200, 100'000);
    form.SetSelection(external_ids::kDataSamplingUnit, TimeUnit::kMilliSeconds);
    form.SetText(external_ids::kDataSampling, "1");
    const auto load = form.LoadFile(path, 0);
    ASSERT_TRUE(load.done);
    EXPECT_TRUE(load.messages.empty());
    EXPECT_EQ(form.FileName(), path);
    EXPECT_EQ(form.CountText(), "10");
    EXPECT_EQ(form.MaxText(), "9.000");
    EXPECT_EQ(form.MinText(), "0.000");
    // Ten values × 1 ms gives E = 10 ms.
    EXPECT_EQ(form.EndTimeText(), "10 mS");
    EXPECT_EQ(form.Period().text, "10");  // E - c
    EXPECT_EQ(form.Period().unit, TimeUnit::kMilliSeconds);
    form.SetSelection(external_ids::kInterpolation, c.interpolation);
    form.SetText(external_ids::kAmplitude, c.amplitude);
    form.SetText(external_ids::kOffset, c.offset);
    ASSERT_TRUE(form.ConvertEnabled());
    const auto convert = form.Convert();
    ASSERT_TRUE(convert.done);
    EXPECT_TRUE(convert.messages.empty());
    // 10 ms of data at s = 100 µs is 100 samples.
    ASSERT_EQ(form.ConvertedCount(), 100u);
    ASSERT_TRUE(form.ApplyToWaveform(CombineOp::Replace));

    const double a = std::stod(c.amplitude), o = std::stod(c.offset);
    for (int i = 0; i < 100; ++i) {
      // Held: sample i gets value i / 10 (integer division), so i = 95 gives 9. Linear: i × 0.1 up
      // to i = 89; from i = 90 on, 9 is held because there is no next value to interpolate toward.
      const double value = c.interpolation == 0 ? i / 10 : (i < 90 ? i * 0.1 : 9.0);
      EXPECT_NEAR(samples_[i], o + a * value, 1e-12) << c.interpolation << " " << i;
    }
    // Samples past the converted 100 are untouched zeros.
    EXPECT_EQ(samples_[100], 0.0);
    const DialogResult result = form.Result();
    // Applied length is 100 samples × 100,000 ns.
    EXPECT_EQ(result.appliedLength, 10'000'000);
    EXPECT_EQ(result.settings.external.dataSampling, 1'000'000);
    EXPECT_EQ(result.settings.external.dataSamplingUnit, TimeUnit::kMilliSeconds);
    EXPECT_EQ(result.settings.external.amplitudeFactor, a);
    EXPECT_EQ(result.settings.external.offset, o);
    EXPECT_EQ(result.settings.external.interpolation, c.interpolation);
  }
}

TEST_F(ExternalFormTest, StartAsTimeOrValueNumberAndThePeriodFitted) {
  ExternalForm& form = Open(1000, 1000);  // 1 ms at 1 µs
  form.SetSelection(external_ids::kDataSamplingUnit, TimeUnit::kMicroSeconds);
  form.SetText(external_ids::kDataSampling, "2");
  ASSERT_TRUE(form.LoadFile(Write("ten.txt", "1 2 3 4 5 6 7 8 9 10"), 0).done);
  // e = 2 µs and ten values give E = 20 µs.
  EXPECT_EQ(form.Period().text, "20");  // E = 20 µs

  form.SetStartByNumber(true);
  EXPECT_FALSE(form.StartTime().enabled);
  EXPECT_TRUE(form.StartNumber().enabled);
  // Start number 3 (1-based) puts c at (3 − 1) × 2 µs = 4 µs and limits the period to 20 − 4 = 16
  // µs.
  form.SetText(external_ids::kStartNumber, "3");
  EXPECT_EQ(form.StartTime().text, "4");
  EXPECT_EQ(form.StartTime().unit, TimeUnit::kMicroSeconds);
  EXPECT_EQ(form.Period().text, "16");  // c + period may not pass E
  // Only ten values exist, so number 11 is marked and Convert is disabled.
  form.SetText(external_ids::kStartNumber, "11");
  EXPECT_TRUE(form.StartNumber().markShown);
  EXPECT_FALSE(form.ConvertEnabled());

  form.SetStartByNumber(false);
  EXPECT_EQ(form.StartNumber().text, "3");                      // shown from the time 4 µs
  EXPECT_FALSE(form.SetText(external_ids::kStartNumber, "2"));  // greyed in this mode
  form.SetSelection(external_ids::kStartTimeUnit, TimeUnit::kMicroSeconds);
  // 5 µs still falls inside value 3's 4–6 µs interval, so the shown number stays 3.
  form.SetText(external_ids::kStartTime, "5");
  EXPECT_EQ(form.StartNumber().text, "3");
  ASSERT_TRUE(form.ConvertEnabled());
  ASSERT_TRUE(form.Convert().done);
  // From 5 µs on, each 2 µs value held; value 3 is the third.
  EXPECT_EQ(form.ConvertedSamples()[0], 3.0);
  EXPECT_EQ(form.ConvertedSamples()[1], 4.0);
  EXPECT_EQ(form.ConvertedSamples()[14], 10.0);
  EXPECT_EQ(form.Period().text, "15");
  EXPECT_EQ(form.ConvertedCount(), 15u);

  // E − s is 19 µs; a start at 19.5 µs leaves less than one sample.
  form.SetText(external_ids::kStartTime, "19.5");  // beyond E - s
  EXPECT_TRUE(form.StartTime().markShown);
  EXPECT_FALSE(form.ConvertEnabled());
  EXPECT_FALSE(form.ApplyEnabled(CombineOp::Replace));  // the conversion went stale
}

TEST_F(ExternalFormTest, WaveformFileSetsTheSamplingTimeAndPeriod) {
  DocumentFileData data;
  data.header.sampleCount = 25;
  data.header.samplingTime100 = 20;  // 2 µs
  // 25 samples at 2 µs gives a total of 50,000 ns.
  data.header.totalTime = 50'000;
  std::vector<double> source(25);
  // The source values run from −12 to +12.
  for (int i = 0; i < 25; ++i) source[i] = i - 12.0;
  const auto path = folder_ / "source.zel";
  ASSERT_TRUE(WriteWaveformFile(path, data, source, ViewState{}, EditingFlags{}, "", 0).ok);

  ExternalForm& form = Open(1000, 1000);
  form.SetSelection(external_ids::kStartTimeUnit, TimeUnit::kMicroSeconds);
  // With no data loaded there is no E, so any start time is marked.
  form.SetText(external_ids::kStartTime, "10");  // invalid until data is loaded
  EXPECT_TRUE(form.StartTime().markShown);
  ASSERT_TRUE(form.LoadFile(path.string(), 0).done);
  // The data sampling time comes from the file header instead of the user.
  EXPECT_EQ(form.DataSampling().text, "2");
  EXPECT_EQ(form.DataSampling().unit, TimeUnit::kMicroSeconds);
  EXPECT_FALSE(form.StartTime().markShown);
  EXPECT_EQ(form.Period().text, "40");  // 50 µs less the start
  EXPECT_EQ(form.EndTimeText(), "50 uS");
  // 10 µs / 2 µs = 5 values lie before the start, so it falls on the sixth.
  EXPECT_EQ(form.StartNumber().text, "6");

  // Small preview: the smallest value on -6 V, the largest on +11 V.
  EXPECT_EQ(form.PreviewValues()[0], -6.0);
  EXPECT_EQ(form.PreviewValues()[24], 11.0);
}

TEST_F(ExternalFormTest, RefusedFilesLeaveNothingLoaded) {
  ExternalForm& form = Open(200, 100'000);
  form.SetSelection(external_ids::kDataSamplingUnit, TimeUnit::kMilliSeconds);
  form.SetText(external_ids::kDataSampling, "1");
  // Loading a good file first shows that a refused load also clears earlier data.
  ASSERT_TRUE(form.LoadFile(Write("good.csv", "1,2,3"), 0).done);

  struct Case {
    std::string path;
    std::string message;
  };
  // Non-numeric text, a .zel file with the wrong content, and a missing file each yield exactly
  // one message.
  const Case cases[] = {
      {Write("header.csv", "time,value\n0,1\n"), std::string(kExternalMessageInvalidData)},
      {Write("bad.zel", "not a waveform"), std::string(kFileMessageFormatError)},
      {(folder_ / "missing.txt").string(), std::string(kFileMessageOpenError)},
  };
  for (const auto& c : cases) {
    const auto load = form.LoadFile(c.path, 0);
    EXPECT_FALSE(load.done) << c.path;
    ASSERT_EQ(load.messages.size(), 1u) << c.path;
    EXPECT_EQ(load.messages[0].text, c.message);
    EXPECT_FALSE(form.Loaded());
    EXPECT_EQ(form.FileName(), "");
    EXPECT_EQ(form.CountText(), "");
    EXPECT_FALSE(form.ConvertEnabled());
    // Convert with nothing loaded refuses, and its last message is the conversion error text.
    EXPECT_EQ(form.Convert().messages.back().text, kConversionErrorText);
  }
}

TEST_F(ExternalFormTest, ConversionAlignsThePeriodAndFillsPastTheDataWithZero) {
  ExternalForm& form = Open(200, 100'000);
  form.SetSelection(external_ids::kDataSamplingUnit, TimeUnit::kMilliSeconds);
  form.SetText(external_ids::kDataSampling, "1");
  // Five values at 1 ms give E = 5 ms.
  ASSERT_TRUE(form.LoadFile(Write("flat.csv", "2\n2\n2\n2\n2\n"), 0).done);
  // With min equal to max the values cannot be scaled, so the preview draws a flat line at 0 V.
  EXPECT_EQ(form.PreviewValues()[3], 0.0);  // equal values: a flat line at 0 V

  // 8.05 ms / 100 µs = 80.5 samples, truncated to 80, i.e. 8 ms; Convert reports the adjustment
  // and still converts.
  form.SetText(frame_ids::kPeriod, "8.05");
  const auto convert = form.Convert();
  ASSERT_TRUE(convert.done);
  ASSERT_EQ(convert.messages.size(), 1u);
  EXPECT_EQ(convert.messages[0].text,
            "サンプリング時間の整数倍にするため、[期間] を調節します。\n\n8.05 mS　→　8 mS");
  EXPECT_EQ(form.Period().text, "8");
  ASSERT_EQ(form.ConvertedCount(), 80u);
  // Samples 0–49 cover the 5 ms of data, and the rest of the 8 ms is zero-filled.
  EXPECT_EQ(form.ConvertedSamples()[49], 2.0);
  EXPECT_EQ(form.ConvertedSamples()[50], 0.0);  // the data ended at 5 ms
  EXPECT_EQ(form.EndLabel(), "8 mS");

  // The edit start leaves the conversion current; any conversion parameter makes it stale.
  form.SetText(frame_ids::kEditStart, "0.15");
  EXPECT_TRUE(form.ApplyEnabled(CombineOp::Multiply));
  ASSERT_TRUE(form.ApplyQuestion().has_value());
  EXPECT_EQ(form.ApplyQuestion()->text,
            "サンプリング時間の整数倍にするため、[編集開始] を調節します。\n\n0.15 mS　→　0.1 mS");
  // Index −1 clears the interpolation choice: the field is marked and Convert and Apply are
  // disabled, but the earlier conversion is kept, now stale.
  form.SetSelection(external_ids::kInterpolation, -1);
  EXPECT_TRUE(form.InterpolationMarkShown());
  EXPECT_FALSE(form.ApplyEnabled(CombineOp::Replace));
  EXPECT_FALSE(form.ConvertEnabled());
  EXPECT_TRUE(form.Converted());
}

}  // namespace
}  // namespace zel
