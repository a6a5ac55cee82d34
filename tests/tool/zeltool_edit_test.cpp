// A waveform built step by step with zeltool, checked against samples, counters, stamps and
// remembered settings computed here, and the refusals that must leave the file untouched.
#include <charconv>
#include <cmath>
#include <numeric>
#include <regex>

#include "gui/view/CTAMView.h"
#include "model/TimeQuantity.h"
#include "tests/tool/ToolRun.h"

namespace zel {
namespace {

// The second every edit in these tests runs at, passed through ZELTOOL_TIME; the stamps checked
// below are derived from the same value.
constexpr const char* kSecond = "1700000000";
constexpr uint32_t kCount = 10000;  // at 1 us: 10 ms

// The stamp a document draws in a given second: the C library generator seeded with the
// second skips (its first value mod 100) values of a second run from the same seed.
int32_t StampOf(uint32_t seconds) {
  // The state starts from the second itself; next steps it and keeps bits 16 to 30, a value from 0
  // to 32767.
  uint32_t state = seconds;
  const auto next = [&state] {
    state = state * 214013u + 2531011u;
    return static_cast<int32_t>((state >> 16) & 0x7FFF);
  };
  // The first value picks how many to skip, 0 to 99; the state is then reset, so if that value mod
  // 100 were 3 the stamp would be the fourth value of the sequence.
  const int skip = next() % 100;
  state = seconds;
  for (int i = 0; i < skip; ++i) next();
  return next();
}

// The whole text must be one number; on any failure the expectation fails and 0 is returned, since
// from_chars leaves value as it was.
double Number(const std::string& text) {
  double value = 0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
  EXPECT_TRUE(r.ec == std::errc() && r.ptr == text.data() + text.size()) << text;
  return value;
}

// Splits the text at each newline and parses every line as one number; empty text gives no values.
std::vector<double> ParseLines(const std::string& text) {
  std::vector<double> values;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find('\n', at);
    values.push_back(Number(text.substr(at, end - at)));
    at = end + 1;
  }
  return values;
}

// A number member of the tool's one-line JSON.
double JsonMember(const std::string& json, const std::string& key) {
  std::smatch m;
  EXPECT_TRUE(std::regex_search(json, m, std::regex("\"" + key + "\":([-0-9.e+]+|true|false)")))
      << key << " in " << json;
  // true and false read as 1 and 0, so flags compare with EXPECT_EQ against 1 or 0 like any
  // number.
  return m[1] == "true" ? 1 : m[1] == "false" ? 0 : Number(m[1]);
}

class ZeltoolEdit : public ToolTest {
 protected:
  // Puts w.zel after the command name, runs at kSecond, requires exit 0 and returns the standard
  // error text, where the tool's adjustment notes appear.
  std::string Edit(std::vector<std::string> args) {
    args.insert(args.begin() + 1, "w.zel");
    const ToolOutcome o = Run(args, {{"ZELTOOL_TIME", kSecond}});
    EXPECT_EQ(o.exitCode, 0) << args[0] << ": " << o.err;
    return o.err;
  }
};

TEST_F(ZeltoolEdit, BuildsAWaveformStepByStep) {
  EXPECT_EQ(
      Ok({"new", "w.zel", "--sampling", "1uS", "--count", "10000"}, {{"ZELTOOL_TIME", kSecond}}),
      "setting 1: total time 10 mS (10000000 ns), sampling time 1 uS (1000 ns), 10000 "
      "samples, time error 0.000000000 %\n");
  // The samples the file should hold, kept in step with each Edit below and compared with the
  // export at the end.
  std::vector<double> expected(kCount, 0.0);

  Edit({"dc", "--period", "2mS", "--v0", "1.5", "--start", "1mS"});
  // 2 ms starting at 1 ms at 1 us covers samples 1000 to 2999.
  std::fill(expected.begin() + 1000, expected.begin() + 3000, 1.5);

  Edit({"ramp", "--period", "4uS", "--v0", "0", "--v1", "1", "--start", "5ms", "--op", "add"});
  // 4 us is four samples added at 5 ms: 0, 0.25, 0.5 and 0.75, so the ramp stops one step short of
  // v1. The lower-case 5ms is accepted too.
  for (int i = 0; i < 4; ++i) expected[5000 + i] += 0.25 * i;

  // A start phase of 90 degrees: t0 = -250 us, the segment starts at the crest.
  Edit({"sine", "--period", "1mS", "--t1", "1MS", "--phase", "90", "--v1", "2", "--v0", "0.5",
        "--repeat", "1", "--start", "6mS"});
  // Times are in ns and the cycle is 1e6 ns, so sample 0 sits 250000 ns into the cycle: the sine
  // of a quarter turn, giving 0.5 + 2 = 2.5 V.
  for (int i = 0; i < 1000; ++i)
    expected[6000 + i] = 0.5 + 2 * std::sin((i * 1000.0 + 250000.0) * (6.283185307179586 / 1e6));

  // Two square cycles of 250 us (100 us high), then 0 V for the rest of the period.
  Edit({"rect", "--period", "0.75mS", "--start", "8mS",  "--t1",     "0nS",
        "--t2", "100uS",    "--t3",   "0nS",     "--t4", "150uS",    "--t0",
        "0nS",  "--v1",     "5",      "--v2",    "-5",   "--repeat", "2"});
  // 750 samples: the first 500 hold two cycles of 250, 5 V for 100 and -5 V for 150, and the last
  // 250 are 0 V.
  for (int i = 0; i < 750; ++i) expected[8000 + i] = i >= 500 ? 0.0 : i % 250 < 100 ? 5.0 : -5.0;

  // 1.0005 mS is not a whole number of 1 uS samples, so the period is cut to 1 mS and the note
  // goes to standard error.
  const std::string aligned = Edit({"exp", "--period", "1.0005mS", "--v0", "0", "--v1", "5",
                                    "--tau", "1mS", "--start", "2mS", "--op", "add"});
  EXPECT_NE(aligned.find("サンプリング時間の整数倍にするため、[期間] を調節します。\n\n"
                         "1.0005 mS　→　1 mS"),
            std::string::npos)
      << aligned;
  // The exponential starts at v0 = 0 and tends to v1 = 5 with tau 1 ms; with add it lands on the
  // 1.5 V of the first dc over samples 2000 to 2999.
  for (int i = 0; i < 1000; ++i) expected[2000 + i] += 5 + (0 - 5) * std::exp(-(i * 1e-6) / 1e-3);

  // 3.5 uS falls between samples, so the start moves to 3 uS and the ten samples 3 to 12 are
  // replaced with -2 V; with --exact-start the same start is refused instead.
  const std::string asked = Edit({"dc", "--period", "10uS", "--v0", "-2", "--start", "3.5uS"});
  EXPECT_NE(asked.find("[編集開始] を調節します。\n\n3.5 uS　→　3 uS"), std::string::npos) << asked;
  std::fill(expected.begin() + 3, expected.begin() + 13, -2.0);

  // Noise of one second is reproducible: the same command on a copy gives the same samples.
  std::filesystem::copy_file(Path("w.zel"), Path("copy.zel"));
  Edit({"noise", "--period", "1mS", "--start", "9mS", "--pp", "66"});
  ASSERT_EQ(Run({"noise", "copy.zel", "--period", "1mS", "--start", "9mS", "--pp", "66"},
                {{"ZELTOOL_TIME", kSecond}})
                .exitCode,
            0);
  EXPECT_EQ(Read(Path("w.zel")), Read(Path("copy.zel")));

  EXPECT_EQ(Ok({"export", "w.zel", "w.csv"}), "");
  const std::vector<double> exported = ParseLines(Read(Path("w.csv")));
  ASSERT_EQ(exported.size(), kCount);
  for (uint32_t i = 0; i < kCount; ++i) {
    if (i >= 9000) continue;  // the noise, checked below
    ASSERT_NEAR(exported[i], expected[i], 1e-12) << "sample " << i;
  }
  const std::vector<double> noise(exported.begin() + 9000, exported.end());
  // The noise should centre on 0 with an rms near 10 mV; the spread is divided by all 1000
  // samples.
  const double mean = std::accumulate(noise.begin(), noise.end(), 0.0) / noise.size();
  double square = 0;
  for (double v : noise) square += (v - mean) * (v - mean);
  EXPECT_NEAR(mean, 0.0, 0.002);
  EXPECT_NEAR(std::sqrt(square / noise.size()), 0.01, 0.0015) << "66 mV p-p is 10 mV rms";
  for (double v : noise) EXPECT_LE(std::abs(v), 0.06);
  // The measured noise joins the model so the minimum and maximum below cover every sample.
  std::copy(noise.begin(), noise.end(), expected.begin() + 9000);

  const std::string json = Ok({"info", "w.zel", "--json"});
  // Seven: the two dc edits, ramp, sine, rect, exp and noise; new counts none.
  EXPECT_EQ(JsonMember(json, "editCount"), 7);
  EXPECT_EQ(JsonMember(json, "sampleCount"), kCount);
  // 10000 samples of 1000 ns.
  EXPECT_EQ(JsonMember(json, "totalTimeNs"), 10000000);
  EXPECT_NEAR(JsonMember(json, "minimumVoltage"),
              *std::min_element(expected.begin(), expected.end()), 1e-12);
  EXPECT_NEAR(JsonMember(json, "maximumVoltage"),
              *std::max_element(expected.begin(), expected.end()), 1e-12);
  EXPECT_EQ(JsonMember(json, "outsideOutputRanges"), 0);
  EXPECT_EQ(JsonMember(json, "ownLayout"), 1);

  WaveformFileContents file;
  Load("w.zel", file);
  EXPECT_EQ(file.header.editCount, 7);
  // Creation and revision stamps match because new and every edit ran at kSecond.
  EXPECT_EQ(file.header.creationStamp, StampOf(1700000000));
  EXPECT_EQ(file.header.revisionStamp, StampOf(1700000000));
  const CreationSettings& remembered = file.creationSettings;
  EXPECT_EQ(remembered.dc.value, -2.0);
  // From the last dc, 10 uS: the period is kept in ns, 10000, beside the unit typed.
  EXPECT_EQ(remembered.dc.period, 10000);
  EXPECT_EQ(remembered.dc.periodUnit, TimeUnit::kMicroSeconds);
  EXPECT_EQ(remembered.sine.phaseMode, 1);
  EXPECT_EQ(remembered.sine.startPhase, 90.0);
  // The 90 degrees of a 1 ms cycle, stored as the -250 us delay in ns.
  EXPECT_EQ(remembered.sine.delay, -250000);
  EXPECT_EQ(remembered.sine.cycleUnit, TimeUnit::kMilliSeconds) << "the unit typed in capitals";
  // 1000000 ns rather than the 1000500 typed.
  EXPECT_EQ(remembered.exponential.period, 1000000) << "as aligned at Create";
  EXPECT_EQ(remembered.rectangle.t4, 150000);
  // 0.01 V: the --pp 66 given to noise is stored as its rms.
  EXPECT_EQ(remembered.noise.amplitude, 0.01);

  // The view state of a new file is that of a freshly reset 1022 x 600 view, kept by edits.
  CTAMDoc doc;
  // A document with the same 1000 ns sampling and 10000 samples; the view is sized and shown
  // before ResetView so the reset works on a 1022 x 600 view.
  ASSERT_TRUE(doc.NewWaveform(1000, kCount));
  CTAMView view(doc);
  view.resize(1022, 600);
  view.show();
  view.ResetView();
  EXPECT_EQ(file.viewState, view.SaveViewState());

  // A value beyond +10 V is reported.
  Edit({"dc", "--period", "1uS", "--v0", "10.5", "--start", "0uS"});
  // One 10.5 V sample at 0 makes the count 1.
  EXPECT_EQ(JsonMember(Ok({"info", "w.zel", "--json"}), "outsideOutputRanges"), 1);
}

TEST_F(ZeltoolEdit, RefusalsLeaveTheFileUntouched) {
  // --total with a lower-case unit.
  Ok({"new", "w.zel", "--total", "10ms"});
  Edit({"dc", "--period", "1mS", "--v0", "1"});
  // The bytes every refusal below is compared against.
  const std::string before = Read(Path("w.zel"));

  const struct {
    std::vector<std::string> args;
    int exitCode;
    const char* message;
  } cases[] = {
      {{"dc", "w.zel", "--bogus"}, 2, "unknown option --bogus"},
      {{"dc", "w.zel", "--v0"}, 2, "option --v0 needs a value"},
      {{"dc", "w.zel", "more.zel"}, 2, "unexpected argument more.zel"},
      {{"dc", "w.zel", "--v0", "1", "--v0", "2"}, 2, "given twice"},
      {{"dc", "w.zel", "--period", "1"}, 2, "needs a unit"},
      {{"dc", "w.zel", "--op", "divide"}, 2, "--op is replace"},
      {{"noise", "w.zel", "--rms", "1", "--op", "subtract"}, 2, "減算"},
      {{"sine", "w.zel", "--t0", "0nS", "--phase", "0"}, 2, "exclude each other"},
      {{"dc", "w.zel", "--v0", "1,5"}, 1, "invalid or missing --v0"},
      {{"dc", "w.zel", "--period", "10.1mS"}, 1, "invalid or missing --period"},
      {{"dc", "w.zel", "--start", "10mS"}, 1, "invalid edit start --start"},
      {{"ramp", "w.zel", "--period", "1mS", "--v0", "2", "--v1", "2"}, 1, "--v0, --v1"},
      {{"sine", "w.zel", "--period", "1mS", "--t1", "399nS", "--t0", "0nS", "--v1", "1"},
       1,
       "invalid or missing --t1"},
      {{"rect", "w.zel", "--period", "1mS", "--t1", "0nS", "--t2", "0nS", "--t3", "0nS", "--t4",
        "0nS", "--t0", "0nS", "--v1", "1", "--v2", "0"},
       1,
       "invalid or missing --t0"},
      {{"noise", "w.zel", "--rms", "0.0009"}, 1, "--rms/--pp"},
      {{"dc", "w.zel", "--start", "1.55uS", "--exact-start"}, 1, "[編集開始] を調節します"},
      {{"modify", "w.zel", "--copy-period", "0nS"}, 1, "invalid or missing --copy-period"},
      {{"import", "w.zel", "missing.csv"}, 1, "ファイルオープンエラーです。"},
      {{"info", "nothing.zel"}, 1, "nothing.zel: ファイルオープンエラーです。"},
      {{"new", "w.zel", "--total", "1mS"}, 1, "exists"},
      {{"new", "x.zel", "--total", "2050nS", "--setting", "1"}, 1, "setting 1 is not offered"},
      {{"new", "x.zel", "--total", "1mS", "--count", "20"}, 2, "either --total"},
  };
  // Exit 2 marks a command line the tool cannot parse or combine; exit 1 a value it rejects, a
  // file it cannot open or one it will not overwrite. Cases on other files still check that w.zel
  // kept its bytes.
  for (const auto& c : cases) {
    const ToolOutcome o = Run(c.args);
    EXPECT_EQ(o.exitCode, c.exitCode) << c.args[0] << " " << c.args.back() << ": " << o.err;
    EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
    EXPECT_EQ(Read(Path("w.zel")), before) << c.args[0] << " " << c.args.back();
  }
  // Neither refused new created x.zel.
  EXPECT_FALSE(std::filesystem::exists(Path("x.zel")));
}

// A file of another layout kind opens as the window opens it (timing, samples and output
// settings only; a fresh view) and is saved in ZEL's own; a locked file is not edited.
TEST_F(ZeltoolEdit, FilesOfAnotherKindAndLockedFiles) {
  Ok({"new", "w.zel", "--sampling", "1uS", "--count", "10000"});
  Edit({"dc", "--period", "1mS", "--v0", "2"});
  WaveformFileContents contents;
  const std::vector<double> samples = Load("w.zel", contents);
  // w.zel's header, output and creation settings, written again with output range 1, the cursor at
  // 5000, the tag "other" and layout kind 7.
  DocumentFileData data{contents.header, contents.outputSettings, contents.creationSettings};
  data.outputSettings.outputRange = 1;
  ViewState moved = contents.viewState;
  moved.cursorPos = 5000;
  ASSERT_TRUE(
      WriteWaveformFile(Path("other.zel"), data, samples, moved, contents.editingFlags, "other", 7)
          .ok);
  EXPECT_EQ(JsonMember(Ok({"info", "other.zel", "--json"}), "ownLayout"), 0);
  // A 2 us ramp from 1 to 3 gives the two samples 1 and 2, added to the 2 V dc: 3 and 4, with
  // sample 2 left at 2.
  Ok({"ramp", "other.zel", "--period", "2uS", "--v0", "1", "--v1", "3", "--op", "add"});
  WaveformFileContents other;
  const std::vector<double> edited = Load("other.zel", other);
  // Saving rewrote the file in layout kind 0, the tool's own.
  EXPECT_EQ(other.layoutKind, 0);
  EXPECT_EQ(other.header.editCount, 1) << "the count starts again";
  EXPECT_EQ(other.outputSettings.outputRange, 1);
  EXPECT_EQ(other.creationSettings.dc, DcSettings{}) << "settings of another kind are not read";
  // Equal to the view of the freshly made w.zel, so the moved cursor was dropped.
  EXPECT_EQ(other.viewState, contents.viewState) << "a freshly reset view, cursor at 0";
  EXPECT_EQ(edited[0], 3.0);
  EXPECT_EQ(edited[1], 4.0);
  EXPECT_EQ(edited[2], 2.0);

  EditingFlags locked;
  locked.editAllowed = 0;
  // A copy with editing forbidden; the dc command is refused even with a separate --output.
  ASSERT_TRUE(WriteWaveformFile(Path("locked.zel"), data, samples, moved, locked, "", 0).ok);
  const std::string before = Read(Path("locked.zel"));
  const ToolOutcome o = Run({"dc", "locked.zel", "--output", "out.zel"});
  EXPECT_EQ(o.exitCode, 1);
  EXPECT_NE(o.err.find("編集禁止"), std::string::npos) << o.err;
  // The refusal writes neither the output file nor the locked one.
  EXPECT_FALSE(std::filesystem::exists(Path("out.zel")));
  EXPECT_EQ(Read(Path("locked.zel")), before);
  EXPECT_EQ(JsonMember(Ok({"info", "locked.zel", "--json"}), "editLocked"), 1);
}

}  // namespace
}  // namespace zel
