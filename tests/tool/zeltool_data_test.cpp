// Data in and out of zeltool: the view's picture, export and import of text and .zel data.
#include <QImage>

#include "model/CTAMDoc.h"
#include "tests/tool/ToolRun.h"
#include "ui/CTAMView.h"

namespace zel {
namespace {

class ZeltoolData : public ToolTest {
 protected:
  // A 10 ms waveform at 1 us with a ramp and a sine in it.
  void MakeWaveform(const std::string& name) {
    Ok({"new", name, "--sampling", "1uS", "--count", "10000"});
    Ok({"ramp", name, "--period", "6mS", "--v0", "-5.5", "--v1", "10.5"});
    Ok({"sine", name, "--period", "4mS", "--t1", "1mS", "--t0", "100uS", "--v1", "3", "--v0", "1",
        "--repeat", "4", "--start", "6mS", "--op", "add"});
  }
};

TEST_F(ZeltoolData, RenderIsTheViewsOwnImage) {
  MakeWaveform("r.zel");
  // Give the file a cursor, a time mark, a zoomed window and the 0 ... +10 V range, as the
  // window would save them.
  WaveformFileContents contents;
  const std::vector<double> samples = Load("r.zel", contents);
  CTAMDoc doc;
  doc.LoadFromFile(contents.header, contents.outputSettings, contents.creationSettings);
  std::copy(samples.begin(), samples.end(), doc.Samples());
  doc.SetOutputRange(1);
  ViewState state;
  {
    CTAMView window(doc);
    window.resize(1022, 600);
    window.show();
    window.RestoreViewState(contents.viewState);
    window.PlaceTimeMark(1500);
    window.MoveCursor(6400);
    state = window.SaveViewState();
    state.zoomLevel = state.zoomLevelCount > 2 ? 2 : state.zoomLevel;
  }
  ASSERT_TRUE(WriteWaveformFile(Path("r.zel"), doc.GetFileData(), samples, state,
                                contents.editingFlags, contents.applicationTag, 0)
                  .ok);

  for (const auto& [width, height] : {std::pair{1022, 600}, {900, 480}}) {
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    Ok({"render", "r.zel", "r.png", "--size", size});
    CTAMView view(doc);
    view.resize(width, height);
    view.show();
    view.RestoreViewState(state);
    const QImage own = view.Image().convertToFormat(QImage::Format_RGB32);
    const QImage rendered =
        QImage(QString::fromStdString(Path("r.png"))).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(rendered.size(), QSize(width, height));
    EXPECT_TRUE(rendered == own) << size;
  }
  EXPECT_EQ(Run({"render", "r.zel", "s.png", "--size", "300x200"}).exitCode, 1);
  EXPECT_EQ(Run({"render", "r.zel", "s.png", "--size", "big"}).exitCode, 2);
}

// Only render starts Qt: every other command works on a platform that cannot start, and
// render then fails like any refusal, with a message, instead of aborting.
TEST_F(ZeltoolData, OnlyRenderNeedsAPlatformThatStarts) {
  const std::vector<std::pair<std::string, std::string>> noDisplay = {
      {"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}};
  Ok({"new", "x.zel", "--total", "10mS"}, noDisplay);
  Ok({"info", "x.zel"}, noDisplay);
  Ok({"export", "x.zel", "x.csv"}, noDisplay);
  Ok({"import", "x.zel", "x.csv", "--data-sampling", "100nS", "--interpolation", "none",
      "--factor", "1", "--offset", "0"},
     noDisplay);
  const ToolOutcome render = Run({"render", "x.zel", "x.png"}, noDisplay);
  EXPECT_EQ(render.exitCode, 1);
  EXPECT_NE(render.err.find("QT_QPA_PLATFORM"), std::string::npos) << render.err;
  EXPECT_FALSE(std::filesystem::exists(Path("x.png")));
}

TEST_F(ZeltoolData, ExportedValuesImportBackExactly) {
  MakeWaveform("a.zel");
  Ok({"export", "a.zel", "a.csv"});
  Ok({"new", "b.zel", "--sampling", "1uS", "--count", "10000"});
  Ok({"import", "b.zel", "a.csv", "--data-sampling", "1uS", "--interpolation", "none", "--factor",
      "1", "--offset", "0"});
  Ok({"export", "b.zel", "b.csv"});
  EXPECT_EQ(Read(Path("b.csv")), Read(Path("a.csv")));

  // With a time column the times come first, in exact seconds.
  const std::string timed = Ok({"export", "a.zel", "-", "--with-time"});
  EXPECT_EQ(timed.substr(0, 16), "0,-5.5\n0.000001,");
  EXPECT_EQ(timed.substr(timed.rfind('\n', timed.size() - 2) + 1, 9), "0.009999,");
}

TEST_F(ZeltoolData, ImportsTextWithInterpolationAndAnotherWaveformFile) {
  Ok({"new", "c.zel", "--sampling", "1uS", "--count", "10000"});
  Ok({"dc", "c.zel", "--period", "10mS", "--v0", "1"});
  // Four values 10 us apart, in every separator the reader takes.
  std::ofstream(Path("d.csv")) << "0, 1;2\t4\r\n";
  Ok({"import", "c.zel", "d.csv", "--data-sampling", "10US", "--interpolation", "linear",
      "--factor", "2", "--offset", "-1", "--start", "100uS", "--op", "add"});
  const double values[] = {0, 1, 2, 4};
  std::vector<double> expected(10000, 1.0);
  for (int i = 0; i < 40; ++i) {
    const int k = i / 10;
    const double f = k == 3 ? 0.0 : (i - k * 10) / 10.0 * (values[k + 1] - values[k]);
    expected[100 + i] += -1 + 2 * (values[k] + f);
  }

  // Another waveform file brings its own sampling time; the start may be a time or a value
  // number, and both give the same samples.
  MakeWaveform("a.zel");
  WaveformFileContents source;
  const std::vector<double> a = Load("a.zel", source);
  std::filesystem::copy_file(Path("c.zel"), Path("e.zel"));
  std::filesystem::copy_file(Path("a.zel"), Path("a.ZEL"));
  const std::vector<std::pair<std::string, std::string>> second = {{"ZELTOOL_TIME", "1"}};
  Ok({"import", "c.zel", "a.zel", "--from", "2mS", "--period", "1mS", "--factor", "0.5", "--offset",
      "0", "--interpolation", "none", "--start", "5mS"},
     second);
  Ok({"import", "e.zel", "a.ZEL", "--from-value", "2001", "--period", "1mS", "--factor", "0.5",
      "--offset", "0", "--interpolation", "none", "--start", "5mS"},
     second);
  for (int i = 0; i < 1000; ++i) expected[5000 + i] = 0.5 * a[2000 + i];

  WaveformFileContents result;
  const std::vector<double> samples = Load("c.zel", result);
  for (int i = 0; i < 10000; ++i) ASSERT_EQ(samples[i], expected[i]) << "sample " << i;
  EXPECT_EQ(result.header.editCount, 3);
  EXPECT_EQ(result.creationSettings.external.dataSampling, 1000) << "taken from the file";
  EXPECT_EQ(result.creationSettings.external.amplitudeFactor, 0.5);
  EXPECT_EQ(Read(Path("e.zel")), Read(Path("c.zel")));

  std::ofstream(Path("h.csv")) << "volts\n1\n";
  const ToolOutcome header = Run({"import", "c.zel", "h.csv", "--data-sampling", "1uS"});
  EXPECT_EQ(header.exitCode, 1);
  EXPECT_NE(header.err.find("無効なデータが含まれています。"), std::string::npos) << header.err;
}

}  // namespace
}  // namespace zel
