// Data in and out of zeltool: the view's picture, export and import of text and .zel data.
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>

#include "gui/view/CTAMView.h"
#include "model/CTAMDoc.h"
#include "model/TimeQuantity.h"
#include "tests/gui/SameDrawing.h"
#include "tests/import/WavBytes.h"
#include "tests/tool/ToolRun.h"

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
  doc.LoadFromFile(contents.header, contents.outputSettings, contents.creationSettings, samples);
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
  Ok({"import", "x.zel", "x.csv", "--data-sampling", "100nS", "--interpolation", "none", "--factor",
      "1", "--offset", "0"},
     noDisplay);
  const ToolOutcome render = Run({"render", "x.zel", "x.png"}, noDisplay);
  EXPECT_EQ(render.exitCode, 1);
  EXPECT_NE(render.err.find("QT_QPA_PLATFORM"), std::string::npos) << render.err;
  EXPECT_FALSE(std::filesystem::exists(Path("x.png")));
}

// The extension picks the format: SVG and PDF parse as such, hold the view's drawing as
// shapes (no bitmap) and draw what the PNG shows, within the antialiasing of their text.
TEST_F(ZeltoolData, RenderPicksTheFormatByExtension) {
  MakeWaveform("r.zel");
  Ok({"render", "r.zel", "r.png", "--size", "800x500"});
  Ok({"render", "r.zel", "r.SVG", "--size", "800x500"});
  Ok({"render", "r.zel", "r.pdf", "--size", "800x500"});
  const QImage png =
      QImage(QString::fromStdString(Path("r.png"))).convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(png.size(), QSize(800, 500));

  const std::string svgText = Read(Path("r.SVG"));
  EXPECT_EQ(svgText.find("<image"), std::string::npos);
  QSvgRenderer svg(QString::fromStdString(Path("r.SVG")));
  ASSERT_TRUE(svg.isValid());
  QImage fromSvg(png.size(), QImage::Format_RGB32);
  fromSvg.fill(Qt::white);
  {
    QPainter painter(&fromSvg);
    svg.render(&painter);
  }
  EXPECT_EQ(Read(Path("r.pdf")).substr(0, 5), "%PDF-");
  ASSERT_EQ(std::system(("pdftoppm -png -singlefile -scale-to-x 800 -scale-to-y 500 " +
                         Path("r.pdf") + " " + Path("p"))
                            .c_str()),
            0);
  const QImage fromPdf(QString::fromStdString(Path("p.png")));
  for (const auto& [name, image] : {std::pair{"svg", fromSvg}, {"pdf", fromPdf}}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(image.size(), png.size());
    const testing_support::DrawingDifference d = testing_support::CompareDrawing(png, image);
    // Text is drawn by the output device with its own antialiasing: a few percent at most.
    EXPECT_LT(d.different, png.width() * png.height() / 50);
    EXPECT_EQ(d.traceMissed, 0);
  }
  const ToolOutcome gif = Run({"render", "r.zel", "r.gif"});
  EXPECT_EQ(gif.exitCode, 2);
  EXPECT_NE(gif.err.find(".png, .svg or .pdf"), std::string::npos);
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
  // Four values 10 us apart, one per line, with every line end and stray blanks.
  std::ofstream(Path("d.csv")) << "0\r\n 1\n2\r4 \r\n";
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
  EXPECT_NE(header.err.find("無効なデータが含まれています。（1 行目、1 列目：「volts」）"),
            std::string::npos)
      << header.err;
  EXPECT_NE(header.err.find("--skip-lines 1"), std::string::npos) << header.err;
  // Values in several fields of a line are no longer taken as one sequence.
  std::ofstream(Path("m.csv")) << "0, 1;2\t4\r\n";
  const ToolOutcome mixed = Run({"import", "c.zel", "m.csv", "--data-sampling", "1uS"});
  EXPECT_EQ(mixed.exitCode, 1);
  EXPECT_NE(mixed.err.find("the lines have 2 fields (comma-separated); choose the values with "
                           "--column K"),
            std::string::npos)
      << mixed.err;
}

// Data as users have it: a scope's CSV, Excel's BOM and Shift-JIS headers, decimal commas,
// stereo 16-bit and float WAV. Each goes into a fresh 1 us waveform as its first samples,
// held value by value, and is compared with the values written into the data.
TEST_F(ZeltoolData, ImportsTablesAndWavFiles) {
  const std::vector<double> v = {0.5, -1.25, 3, 0.125, -4.5, 2};
  std::string scope =
      "Model,DSO-1\r\nRecord Length,6\r\nSample Interval,1.0E-06\r\n\r\nTIME,CH1\r\n";
  std::string bom = "\xEF\xBB\xBF";
  std::string cp932 = "\x93\x64\x88\xb3\r\n";  // "電圧"
  std::string comma = "Zeit;Spannung\n";
  const char* commaValues[] = {"0,5", "-1,25", "3", "0,125", "-4,5", "2"};
  for (std::size_t i = 0; i < v.size(); ++i) {
    char line[64];
    std::snprintf(line, sizeof line, "%.6E,%.17g\r\n", i * 1e-6, v[i]);
    scope += line;
    std::snprintf(line, sizeof line, "%.17g\r\n", v[i]);
    bom += line;
    cp932 += line;
    comma += "0,00000" + std::to_string(i) + ";" + commaValues[i] + "\n";
  }
  std::ofstream(Path("scope.csv"), std::ios::binary) << scope;
  std::ofstream(Path("bom.csv"), std::ios::binary) << bom;
  std::ofstream(Path("sjis.csv"), std::ios::binary) << cp932;
  std::ofstream(Path("comma.csv"), std::ios::binary) << comma;
  const std::vector<int16_t> stereo = {100, -32768, -200, 16384, 300, 32767, 0, -1, 5, 7, -9, 11};
  std::ofstream(Path("stereo.wav"), std::ios::binary) << testing_support::Wav16(2, 1000000, stereo);
  const std::vector<float> floats = {0.25f, -7.5f, 1e-3f, 9.75f, -0.0625f, 3.5f};
  std::ofstream(Path("float.wav"), std::ios::binary)
      << testing_support::WavFloat(1, 1000000, floats);

  std::vector<double> right(6), scaled(6), floated(6);
  for (int i = 0; i < 6; ++i) {
    right[i] = stereo[2 * i + 1] / 32768.0 * 4;
    floated[i] = floats[i];
  }
  const std::vector<std::string> held = {"--interpolation", "none", "--offset", "0",
                                         "--period",        "6uS",  "--start",  "0nS"};
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::vector<double> expected;
    int64_t dataSampling;  // what the file gives the conversion, 0 when typed
  } cases[] = {
      {"scope",
       {"scope.csv", "--skip-lines", "5", "--column", "2", "--time-column", "1", "--factor", "1"},
       v,
       1000},
      {"bom", {"bom.csv", "--data-sampling", "1uS", "--factor", "1"}, v, 0},
      {"cp932", {"sjis.csv", "--skip-lines", "1", "--data-sampling", "1uS", "--factor", "1"}, v, 0},
      {"decimal comma",
       {"comma.csv", "--skip-lines", "1", "--delimiter", "semicolon", "--decimal-comma", "--column",
        "2", "--time-column", "1", "--factor", "1"},
       v,
       1000},
      {"stereo right", {"stereo.wav", "--channel", "2", "--factor", "4"}, right, 1000},
      {"float", {"float.wav", "--factor", "1"}, floated, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = std::string("t-") + c.name + ".zel";
    Ok({"new", file, "--sampling", "1uS", "--count", "100"});
    std::vector<std::string> args = {"import", file};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.insert(args.end(), held.begin(), held.end());
    Ok(args);
    WaveformFileContents contents;
    const std::vector<double> samples = Load(file, contents);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(samples[i], c.expected[i]) << "sample " << i;
    for (int i = 6; i < 100; ++i) ASSERT_EQ(samples[i], 0.0) << "sample " << i;
    if (c.dataSampling > 0) {
      EXPECT_EQ(contents.creationSettings.external.dataSampling, c.dataSampling);
    }
  }

  // What export --with-time writes comes back exactly, with its sampling time.
  MakeWaveform("a.zel");
  Ok({"export", "a.zel", "timed.csv", "--with-time"});
  Ok({"export", "a.zel", "plain.csv"});
  Ok({"new", "back.zel", "--sampling", "1uS", "--count", "10000"});
  Ok({"import", "back.zel", "timed.csv", "--column", "2", "--time-column", "1", "--interpolation",
      "none", "--factor", "1", "--offset", "0"});
  Ok({"export", "back.zel", "back.csv"});
  EXPECT_EQ(Read(Path("back.csv")), Read(Path("plain.csv")));
}

TEST_F(ZeltoolData, ExportOfTheLargestWaveformIsEveryShortestDecimal) {
  // Several megabytes of text, so that the written pieces end mid-waveform, with and
  // without the time column; the values need up to 17 significant digits.
  constexpr uint32_t kCount = 262144;
  std::string values;
  std::vector<double> expected;
  char text[64];
  for (uint32_t i = 0; i < kCount; ++i) {
    const double v = 10.5 * std::sin(i * 0.0137) - 5.0 / (1 + i % 97);
    expected.push_back(v);
    values.append(text, std::to_chars(text, text + sizeof text, v).ptr);
    values += '\n';
  }
  std::ofstream(Path("in.csv"), std::ios::binary) << values;
  Ok({"new", "w.zel", "--sampling", "1uS", "--count", std::to_string(kCount)});
  Ok({"import", "w.zel", "in.csv", "--data-sampling", "1uS", "--interpolation", "none", "--factor",
      "1", "--offset", "0"});
  WaveformFileContents contents;
  ASSERT_EQ(Load("w.zel", contents), expected);
  Ok({"export", "w.zel", "out.csv"});
  EXPECT_EQ(Read(Path("out.csv")), values);
  Ok({"export", "w.zel", "timed.csv", "--with-time"});
  const std::string timed = "\n" + Read(Path("timed.csv"));
  std::size_t at = 0;
  for (uint32_t i = 0; i < kCount; i += 4099) {
    std::string line;
    TimeToTextInUnit(int64_t{i} * 1000, TimeUnit::kSeconds, line);
    line += ",";
    line.append(text, std::to_chars(text, text + sizeof text, expected[i]).ptr);
    at = timed.find("\n" + line + "\n", at);
    ASSERT_NE(at, std::string::npos) << "sample " << i;
  }
  EXPECT_EQ(std::count(timed.begin(), timed.end(), '\n'), kCount + 1);
}

TEST_F(ZeltoolData, TableRefusalsNameTheLineAndColumn) {
  Ok({"new", "w.zel", "--sampling", "1uS", "--count", "100"});
  const std::string before = Read(Path("w.zel"));
  std::ofstream(Path("two.csv")) << "0,1\n1e-6,2\n2e-6,x\n";
  std::ofstream(Path("gap.csv")) << "0.000001,1\n0.000002,2\n0.000003,3\n0.000005,4\n"
                                    "0.000006,5\n0.000007,6\n";
  std::ofstream(Path("empty.csv")) << "";
  std::ofstream(Path("short.csv")) << "1;2\n3\n";
  std::ofstream(Path("comma.csv")) << "Spannung\n1,25\n2,50\n-0,125\n3,75\n";
  {
    // 262144 values on one line, 1.9 MiB: no line ends within the first block read.
    std::ofstream row(Path("row.csv"));
    for (int i = 0; i < 262144; ++i) row << (i == 0 ? "" : ",") << i * 1e-3;
  }
  std::ofstream(Path("s.wav"), std::ios::binary) << testing_support::Wav16(2, 8000, {1, 2});
  const struct {
    std::vector<std::string> args;
    int exitCode;
    const char* message;
  } cases[] = {
      {{"two.csv"}, 1, "two.csv: the lines have 2 fields (comma-separated); choose the values"},
      {{"two.csv", "--column", "2", "--time-column", "1"},
       1,
       "two.csv: 無効なデータが含まれています。（3 行目、2 列目：「x」）"},
      {{"two.csv", "--column", "3"}, 1, "1 行目に 3 列目がありません"},
      {{"gap.csv", "--column", "2", "--time-column", "1"},
       1,
       "時間の間隔が一定ではありません。（4 行目、1 列目：「0.000005」"},
      {{"short.csv", "--delimiter", "semicolon", "--column", "2"},
       1,
       "2 行目に 2 列目がありません"},
      {{"empty.csv", "--data-sampling", "1uS"}, 1, "empty.csv: 読み込む数値がありません。"},
      {{"s.wav"}, 1, "s.wav: the file has 2 channels; choose one with --channel K"},
      {{"s.wav", "--channel", "3"}, 1, "音声ファイルにチャンネル 3 はありません。"},
      {{"s.wav", "--column", "1"}, 2, "--column is for text tables"},
      {{"two.csv", "--channel", "1"}, 2, "--channel is for WAV files"},
      {{"two.csv", "--column", "0"}, 2, "--column is a whole number from 1"},
      {{"two.csv", "--column", "1", "--time-column", "1"}, 2, "name the same column"},
      {{"two.csv", "--delimiter", "pipe"}, 2, "--delimiter is comma, tab, semicolon or space"},
      {{"two.csv", "--decimal-comma", "--delimiter", "comma"}, 2, "--decimal-comma needs"},
      {{"w.zel", "--column", "1"}, 2, "not .zel"},
      // Read as integers, these used to give 1 2 0 3 without a word.
      {{"comma.csv", "--data-sampling", "1uS"}, 1, "give --decimal-comma"},
      {{"comma.csv", "--data-sampling", "1uS", "--column", "1"}, 1, "give --decimal-comma"},
      // Read as one value, exit 0, before the whole first line was looked at.
      {{"row.csv", "--data-sampling", "1uS"}, 1, "the lines have 262144 fields"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"import", "w.zel"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ToolOutcome o = Run(args);
    EXPECT_EQ(o.exitCode, c.exitCode) << c.args[0] << ": " << o.err;
    EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
    EXPECT_EQ(Read(Path("w.zel")), before) << c.args[0];
  }
}

// A column of decimal commas is read as numbers only when asked for: as decimals with
// --decimal-comma, as the integers before the commas with --delimiter comma.
TEST_F(ZeltoolData, DecimalCommasInOneColumnAreReadOnRequest) {
  std::ofstream(Path("comma.csv")) << "Spannung\n1,25\n2,50\n-0,125\n3,75\n";
  const struct {
    std::vector<std::string> options;
    std::vector<double> values;
  } cases[] = {
      {{"--decimal-comma", "--skip-lines", "1"}, {1.25, 2.5, -0.125, 3.75}},
      {{"--delimiter", "comma", "--column", "1", "--skip-lines", "1"}, {1, 2, -0.0, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options.front());
    Ok({"new", "c.zel", "--sampling", "1uS", "--count", "100", "--force"});
    std::vector<std::string> args = {"import", "c.zel",           "comma.csv", "--data-sampling",
                                     "1uS",    "--interpolation", "none"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    Ok(args);
    WaveformFileContents contents;
    const std::vector<double> samples = Load("c.zel", contents);
    for (std::size_t i = 0; i < c.values.size(); ++i) EXPECT_EQ(samples[i], c.values[i]) << i;
  }
}

// A factor or a gain that takes values past the largest double gives infinite samples; the
// import and the modification say how many of the samples they changed came out so.
TEST_F(ZeltoolData, NonFiniteResultsAreCounted) {
  Ok({"new", "n.zel", "--sampling", "1uS", "--count", "100"});
  std::ofstream(Path("huge.csv")) << "1e300\n1\n-1e300\n";
  const ToolOutcome imported =
      Run({"import", "n.zel", "huge.csv", "--data-sampling", "10uS", "--interpolation", "none",
           "--factor", "1e10", "--offset", "0", "--start", "0uS"});
  EXPECT_EQ(imported.exitCode, 0) << imported.err;
  EXPECT_NE(imported.err.find("20 samples came out nan or inf"), std::string::npos) << imported.err;
  const ToolOutcome modified = Run({"modify", "n.zel", "--copy-start", "10uS", "--copy-period",
                                    "5uS", "--amplify", "1e300", "--start", "50uS"});
  EXPECT_EQ(modified.exitCode, 0) << modified.err;
  EXPECT_NE(modified.err.find("5 samples came out nan or inf"), std::string::npos) << modified.err;

  WaveformFileContents contents;
  const std::vector<double> samples = Load("n.zel", contents);
  EXPECT_EQ(samples[0], HUGE_VAL);
  EXPECT_EQ(samples[10], 1e10);
  EXPECT_EQ(samples[20], -HUGE_VAL);
  EXPECT_EQ(samples[50], HUGE_VAL);
  const ToolOutcome finite = Run({"modify", "n.zel", "--copy-start", "10uS", "--copy-period", "5uS",
                                  "--amplify", "2", "--start", "60uS"});
  EXPECT_EQ(finite.err.find("nan or inf"), std::string::npos) << finite.err;
}

// A range word other than 0 or 1 is shown as the range the transfer sends: its low bit.
TEST_F(ZeltoolData, InfoShowsTheRangeThatIsSent) {
  Ok({"new", "r.zel", "--sampling", "1uS", "--count", "100"});
  std::string bytes = Read(Path("r.zel"));
  bytes[804] = 3;
  uint32_t sum = 0;
  for (int i = 0; i < 1016; ++i) sum += static_cast<uint8_t>(bytes[i]);
  for (int i = 0; i < 4; ++i) bytes[1016 + i] = static_cast<char>(sum >> (8 * i));
  std::ofstream(Path("r.zel"), std::ios::binary | std::ios::trunc) << bytes;
  const std::string info = Ok({"info", "r.zel"});
  EXPECT_NE(info.find("output range:          0 V ... +10 V"), std::string::npos) << info;
}

}  // namespace
}  // namespace zel
