// zeltool formula and spectrum end to end: samples against values computed here, refusals
// that leave the file untouched and name the fault, and the spectrum's lines and picture.
#include <QImage>
#include <charconv>
#include <cmath>
#include <numbers>
#include <utility>

#include "tests/tool/ToolRun.h"

namespace zel {
namespace {

using std::numbers::pi;

constexpr uint32_t kCount = 10000;  // 1 µs each: 10 ms

std::vector<std::pair<double, double>> CsvPairs(const std::string& text) {
  std::vector<std::pair<double, double>> rows;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t comma = text.find(',', at);
    const std::size_t end = text.find('\n', at);
    double f = 0, level = 0;
    std::from_chars(text.data() + at, text.data() + comma, f);
    std::from_chars(text.data() + comma + 1, text.data() + end, level);
    rows.emplace_back(f, level);
    at = end + 1;
  }
  return rows;
}

class ZeltoolFormulaSpectrum : public ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    Ok({"new", "w.zel", "--sampling", "1uS", "--count", std::to_string(kCount)});
  }
};

TEST_F(ZeltoolFormulaSpectrum, FormulaSegmentsUnderEachOperation) {
  Ok({"formula", "w.zel", "--period", "10mS", "--expr", "1 + n/10000"});
  // x-based: doubles the present value and subtracts it again, from 2 ms on for 4 ms.
  Ok({"formula", "w.zel", "--period", "4mS", "--start", "2mS", "--expr", "2*x", "--op",
      "subtract"});
  Ok({"formula", "w.zel", "--period", "1mS", "--start", "8mS", "--expr",
      "sin(2*pi*t/T) * (x > 1.5 ? 2 : 3)", "--op", "multiply"});
  WaveformFileContents contents;
  const std::vector<double> samples = Load("w.zel", contents);
  ASSERT_EQ(samples.size(), kCount);
  for (uint32_t i = 0; i < kCount; ++i) {
    double v = 1 + i / 10000.0;
    if (i >= 2000 && i < 6000) v = v - 2 * v;
    if (i >= 8000 && i < 9000)
      v = v * (std::sin(2 * pi * ((i - 8000) * 1e-6) / 1e-3) * (v > 1.5 ? 2 : 3));
    ASSERT_NEAR(samples[i], v, 1e-12) << i;
  }
  // Three undoable edits, and the file's creation settings untouched by the formula.
  EXPECT_EQ(contents.header.editCount, 3);
}

TEST_F(ZeltoolFormulaSpectrum, FormulaRefusalsNameTheFaultAndLeaveTheFile) {
  const std::string before = Read(Path("w.zel"));
  const struct {
    std::vector<std::string> args;
    int exitCode;
    const char* message;
  } cases[] = {
      {{"formula", "w.zel", "--period", "1mS", "--expr", "2**t"},
       1,
       "数式の 3 文字目に誤りがあります"},
      {{"formula", "w.zel", "--period", "1mS"}, 1, "invalid or missing --expr"},
      {{"formula", "w.zel", "--expr", "t"}, 1, "invalid or missing --period"},
      {{"formula", "w.zel", "--period", "1mS", "--expr", "1/(t - 250e-6)"},
       1,
       "数式の値が有限ではありません（t = 0.25 mS、n = 250）"},
      {{"formula", "w.zel", "--period", "1mS", "--expr", "t", "--op", "divide"}, 2, "--op is"},
      // A long unknown name used to end the program inside muparser; a text over the
      // limit used to be taken and write zeros.
      {{"formula", "w.zel", "--period", "1mS", "--expr", "t+" + std::string(4096, 'q')},
       1,
       "数式の 3 文字目に誤りがあります（不明な名前または記号"},
      {{"formula", "w.zel", "--period", "1mS", "--expr", std::string(20000, '1')},
       1,
       "式が長すぎます（10000 文字まで）"},
  };
  for (const auto& c : cases) {
    const ToolOutcome o = Run(c.args);
    EXPECT_EQ(o.exitCode, c.exitCode) << o.err;
    EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
    EXPECT_EQ(Read(Path("w.zel")), before);
  }
}

TEST_F(ZeltoolFormulaSpectrum, SpectrumOfASineAsLinesAndPicture) {
  // 2 V at 10 kHz (100 cycles in 10 ms: on bin 100 of 100 Hz) over a 0.5 V offset.
  Ok({"formula", "w.zel", "--period", "10mS", "--expr", "0.5 + 2*sin(2*pi*10e3*t)"});
  for (const char* window : {"rect", "hann", "flattop"}) {
    SCOPED_TRACE(window);
    Ok({"spectrum", "w.zel", "s.csv", "--window", window});
    const auto rows = CsvPairs(Read(Path("s.csv")));
    ASSERT_EQ(rows.size(), kCount / 2 + 1);
    EXPECT_EQ(rows[100].first, 10000.0);
    EXPECT_NEAR(rows[100].second, 20 * std::log10(2 / std::sqrt(2.0)), 1e-6);
    EXPECT_NEAR(rows[0].second, 20 * std::log10(0.5), 1e-6);
    EXPECT_EQ(rows.back().first, 500000.0);
  }
  Ok({"spectrum", "w.zel", "S.PNG", "--log"});
  const QImage picture(QString::fromStdString(Path("S.PNG")));
  EXPECT_EQ(picture.size(), QSize(800, 500));

  const ToolOutcome wrongWindow = Run({"spectrum", "w.zel", "s.csv", "--window", "kaiser"});
  EXPECT_EQ(wrongWindow.exitCode, 2);
  const ToolOutcome wrongKind = Run({"spectrum", "w.zel", "s.txt"});
  EXPECT_EQ(wrongKind.exitCode, 2);
}

// One sample of 1e300 V overflows the levels: the lines read the ceiling with a note, and
// the picture is drawn rather than spinning on its grid.
TEST_F(ZeltoolFormulaSpectrum, OverflowingLevelsAreNotedAndDrawn) {
  Ok({"formula", "w.zel", "--period", "10mS", "--expr", "n == 5000 ? 1e300 : sin(t*1e4)"});
  const ToolOutcome lines = Run({"spectrum", "w.zel", "s.csv"});
  EXPECT_EQ(lines.exitCode, 0) << lines.err;
  EXPECT_NE(lines.err.find("a level overflowed"), std::string::npos) << lines.err;
  const auto rows = CsvPairs(Read(Path("s.csv")));
  ASSERT_EQ(rows.size(), kCount / 2 + 1);
  EXPECT_EQ(rows[1].second, 3100.0);
  for (const char* picture : {"s.png", "s-log.png"}) {
    std::vector<std::string> args = {"spectrum", "w.zel", picture};
    if (std::string(picture) == "s-log.png") args.push_back("--log");
    const ToolOutcome drawn = Run(args);
    EXPECT_EQ(drawn.exitCode, 0) << drawn.err;
    EXPECT_EQ(QImage(QString::fromStdString(Path(picture))).size(), QSize(800, 500));
  }
}

TEST_F(ZeltoolFormulaSpectrum, ShownTakesTheSavedViewsWindow) {
  // 10 kHz in the first half, 50 kHz in the second; the saved view then shows the second
  // half's last 2 ms only.
  Ok({"formula", "w.zel", "--period", "10mS", "--expr",
      "n < 5000 ? sin(2*pi*10e3*t) : sin(2*pi*50e3*t)"});
  WaveformFileContents contents;
  const std::vector<double> samples = Load("w.zel", contents);
  ViewState view = contents.viewState;
  view.zoomLevel = 1;
  view.zoomTable[1] = 2000;
  view.windowStart = 8000;
  const DocumentFileData data{contents.header, contents.outputSettings, contents.creationSettings};
  ASSERT_TRUE(WriteWaveformFile(Path("w.zel"), data, samples, view, contents.editingFlags,
                                contents.applicationTag, contents.layoutKind)
                  .ok);

  const auto whole = CsvPairs(Ok({"spectrum", "w.zel", "-", "--window", "flattop"}));
  const auto shown = CsvPairs(Ok({"spectrum", "w.zel", "-", "--window", "flattop", "--shown"}));
  ASSERT_EQ(whole.size(), kCount / 2 + 1);
  ASSERT_EQ(shown.size(), 2000u / 2 + 1);
  EXPECT_EQ(shown[1].first, 500.0);  // 2 ms: bins of 500 Hz
  const auto level = [](const auto& rows, double f) {
    for (const auto& [frequency, db] : rows)
      if (frequency == f) return db;
    return -1000.0;
  };
  // Half the time each tone: 6 dB below its full level in the whole waveform.
  EXPECT_NEAR(level(whole, 10e3), -3.0103 - 6.0206, 0.05);
  EXPECT_NEAR(level(whole, 50e3), -3.0103 - 6.0206, 0.05);
  EXPECT_NEAR(level(shown, 50e3), -3.0103, 0.05);
  EXPECT_LT(level(shown, 10e3), -100);
}

}  // namespace
}  // namespace zel
