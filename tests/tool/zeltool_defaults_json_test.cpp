// --defaults opens an editing command's dialog without the values the file remembers, and
// --json reports what the dialog used; both leave every other remembered record alone.
#include "tests/tool/ToolRun.h"

namespace zel {
namespace {

// Each test starts from a w.zel of 10000 samples at 1 uS, so 10 ms, made in SetUp once the base
// fixture's own SetUp has run.
class ZeltoolDefaultsJson : public ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    Ok({"new", "w.zel", "--sampling", "1uS", "--count", "10000"});
  }
  // Reloads w.zel from disk on each call, so it shows the settings left by the latest command; the
  // expectation marks a file whose creation settings were not read, and the struct is returned
  // either way.
  CreationSettings Remembered() const {
    WaveformFileContents contents;
    Load("w.zel", contents);
    EXPECT_TRUE(contents.creationSettingsRead);
    return contents.creationSettings;
  }
};

TEST_F(ZeltoolDefaultsJson, DefaultsIgnoreTheRememberedValuesAndKeepTheOthers) {
  // A sine with repeat 4 and a rectangle give the file remembered sine and rectangle records for
  // the later comparisons.
  Ok({"sine", "w.zel", "--period", "4mS", "--t1", "1mS", "--t0", "0uS", "--v1", "2", "--repeat",
      "4"});
  Ok({"rect", "w.zel", "--period", "2mS", "--t1", "0nS", "--t2", "100uS", "--t3", "0nS", "--t4",
      "150uS", "--t0", "0nS", "--v1", "5", "--v2", "-5"});
  const CreationSettings before = Remembered();

  // The remembered t1 and t0 fill the fields without --defaults; with it they are empty.
  Ok({"sine", "w.zel", "--period", "2mS", "--v1", "1", "--output", "plain.zel"});
  // Run, not Ok, since this one must fail: the same command without --defaults succeeded above
  // only because t1 and t0 came from the file.
  const ToolOutcome fresh = Run({"sine", "w.zel", "--defaults", "--period", "2mS", "--v1", "1"});
  // Exit code 1 is what the tool gives for a missing or invalid value, as opposed to 2 for a
  // command line it cannot parse.
  EXPECT_EQ(fresh.exitCode, 1);
  EXPECT_NE(fresh.err.find("invalid or missing --t1, --t0"), std::string::npos) << fresh.err;
  // Neither the refused run nor the run written to plain.zel changed what w.zel remembers.
  EXPECT_EQ(Remembered(), before);

  // Repeat's default is 1 and the offset's 0, where the file remembers 4 and 2 V's offset.
  Ok({"sine", "w.zel", "--defaults", "--period", "2mS", "--t1", "1mS", "--t0", "0uS", "--v1", "3"});
  const CreationSettings after = Remembered();
  // 1, not the remembered 4: --defaults left every untyped field at its default, and the typed
  // --v1 3 is stored as the amplitude.
  EXPECT_EQ(after.sine.repeatCount, 1);
  EXPECT_EQ(after.sine.amplitude, 3.0);
  // A sine edit with --defaults rewrites the sine record only; the rectangle and modify records
  // still equal the snapshot.
  EXPECT_EQ(after.rectangle, before.rectangle);
  EXPECT_EQ(after.modify, before.modify);
  WaveformFileContents contents;
  const std::vector<double> samples = Load("w.zel", contents);
  EXPECT_EQ(samples[1000], 0.0);  // one period only: the second sine period is gone
  // Sample 250 is 250 us, a quarter of the 1 ms cycle, so the crest: 3 V of amplitude over an
  // offset of 0, the default rather than the remembered one.
  EXPECT_NEAR(samples[250], 3.0, 1e-12);
}

TEST_F(ZeltoolDefaultsJson, JsonIsTheOnlyOutputAndNamesEveryFieldUsed) {
  // Three values: at --data-sampling 1uS the import reports a period of 3uS and ends at sample 3.
  testing_support::ScratchFolder::Write(Path("d.txt"), "1\n2\n3\n");
  const struct {
    std::vector<std::string> args;
    const char* json;
  } cases[] = {
      {{"sine", "w.zel", "--period", "4mS", "--t1", "1mS", "--t0", "0uS", "--v1", "2", "--v0",
        "0.5", "--repeat", "4"},
       R"({"period":"4mS","t1":"1mS","t0":"0uS","v1":2,"v0":0.5,"repeat":4,"start":"0nS",)"
       R"("op":"replace","edit":1,"first":0,"end":4000})"},
      // The remembered values that were not typed are reported too.
      {{"sine", "w.zel", "--period", "2mS", "--v1", "1", "--start", "1mS"},
       R"({"period":"2mS","t1":"1mS","t0":"0uS","v1":1,"v0":0.5,"repeat":4,"start":"1mS",)"
       R"("op":"replace","edit":2,"first":1000,"end":3000})"},
      {{"rect", "w.zel", "--period", "2mS", "--t1", "0nS", "--t2", "100uS", "--t3", "0nS",
        "--t4", "150uS", "--v0",     "0",   "--v1", "5",   "--v2", "-5",    "--op", "add"},
       R"({"period":"2mS","t1":"0nS","t2":"100uS","t3":"0nS","t4":"150uS","v1":5,"v2":-5,)"
       R"("v0":0,"repeat":1,"start":"0nS","op":"add","edit":3,"first":0,"end":2000})"},
      {{"dc", "w.zel", "--period", "1mS", "--v0", "1.25"},
       R"({"period":"1mS","v0":1.25,"start":"0nS","op":"replace","edit":4,"first":0,"end":1000})"},
      {{"ramp", "w.zel", "--period", "1mS", "--v0", "1", "--v1", "0", "--defaults"},
       R"({"period":"1mS","v0":1,"v1":0,"start":"0nS","op":"replace","edit":5,"first":0,)"
       R"("end":1000})"},
      {{"exp", "w.zel", "--period", "1mS", "--v0", "1", "--v1", "0", "--tau", "200uS"},
       R"({"period":"1mS","v0":1,"v1":0,"tau":"200uS","start":"0nS","op":"replace","edit":6,)"
       R"("first":0,"end":1000})"},
      {{"noise", "w.zel", "--period", "1mS", "--rms", "2"},
       R"({"period":"1mS","rms":2,"start":"0nS","op":"replace","edit":7,"first":0,"end":1000})"},
      {{"formula", "w.zel", "--period", "1mS", "--expr", "n"},
       R"({"period":"1mS","expr":"n","start":"0nS","op":"replace","edit":8,"first":0,)"
       R"("end":1000})"},
      {{"modify", "w.zel", "--copy-start", "0nS", "--copy-period", "1mS", "--amplify", "2",
        "--start", "5mS"},
       R"({"copy-period":"1mS","copy-start":"0nS","amplify":2,"start":"5mS","op":"replace",)"
       R"("edit":9,"first":5000,"end":6000})"},
      {{"import", "w.zel", "d.txt", "--data-sampling", "1uS", "--defaults"},
       R"({"data-sampling":"1uS","factor":1,"offset":0,"interpolation":"none","period":"3uS",)"
       R"("start":"0nS","op":"replace","edit":10,"first":0,"end":3})"},
  };
  // The cases run in order on the same file, so edit counts up from 1 to 10 and the second sine
  // reports the first one's t1, t0, v0 and repeat. first and end are sample indices: a 2 ms sine
  // starting at 1 ms at 1 us gives 1000 and 3000.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0]);
    std::vector<std::string> args = c.args;
    // --json goes last, after any --defaults the case already holds.
    args.push_back("--json");
    const ToolOutcome o = Run(args, {{"ZELTOOL_TIME", "1700000000"}});
    EXPECT_EQ(o.exitCode, 0) << o.err;
    // The whole standard output must be the JSON line and its newline, so any other text there
    // fails the case.
    EXPECT_EQ(o.out, std::string(c.json) + "\n");
  }
}

}  // namespace
}  // namespace zel
