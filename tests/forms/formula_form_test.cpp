// The formula form and its expression: samples against independently computed values, x
// under every apply operation, refusals that name the fault, and the remembered formulas.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <functional>
#include <locale>
#include <numbers>
#include <string>
#include <vector>

#include "forms/FormulaForm.h"
#include "tests/ScratchFolder.h"
#include "tests/forms/FormBed.h"

namespace zel {
namespace {

// Sampling time in nanoseconds.
constexpr uint32_t kS = 1000;  // 1 µs

// Selects µs before entering the text so the period is read in that unit.
void SetPeriodUs(SegmentForm& form, const std::string& period) {
  form.SetSelection(frame_ids::kPeriodUnit, TimeUnit::kMicroSeconds);
  form.SetText(frame_ids::kPeriod, period);
}

// Creates the formula's segment of `periodUs` µs and applies it with the operation.
void CreateAndApply(FormulaForm& form, const std::string& formula, const std::string& periodUs,
                    CombineOp op) {
  ASSERT_TRUE(form.Open());
  SetPeriodUs(form, periodUs);
  form.SetText(formula_ids::kExpression, formula);
  // The streamed error text explains a refused formula when the assertion fails.
  ASSERT_TRUE(form.CreateEnabled()) << form.ExpressionError();
  const SegmentForm::CreateResult created = form.CreateSegment();
  ASSERT_TRUE(created.created);
  EXPECT_TRUE(created.messages.empty());
  ASSERT_TRUE(form.ApplyToWaveform(op));
}

TEST(FormulaFormTest, SamplesMatchTheFormulaComputedIndependently) {
  struct Case {
    const char* formula;
    std::function<double(double t, double T, double n, double s)> value;
  };
  using std::numbers::pi;
  // Each lambda computes the formula directly with <cmath>: t and T in seconds, n the sample
  // index, s the sampling time in seconds, matching the arguments passed below.
  const Case cases[] = {
      {"2.5*sin(2*pi*1000*t)+0.5",
       [](double t, double, double, double) { return 2.5 * std::sin(2 * pi * 1000 * t) + 0.5; }},
      {"t < T/2 ? 1 : -1",
       [](double t, double T, double, double) { return t < T / 2 ? 1.0 : -1.0; }},
      {"n*s*1e3", [](double, double, double n, double s) { return n * s * 1e3; }},
      {"exp(-t/100e-6)*cos(2*pi*t/T)",
       [](double t, double T, double, double) {
         return std::exp(-t / 100e-6) * std::cos(2 * pi * t / T);
       }},
      {"atan2(1, 1) + rem(n, 3) + round(2.5) + floor(-1.5) + ceil(0.2) + sign(-3)",
       [](double, double, double n, double) {
         // atan2(1, 1) = π/4, round(2.5) = 3, floor(−1.5) = −2, ceil(0.2) = 1, sign(−3) = −1, and
         // rem is compared with fmod.
         return pi / 4 + std::fmod(n, 3) + 3.0 - 2.0 + 1.0 - 1.0;
       }},
      {"min(log(e), log10(1000)) + max(abs(-2), sqrt(9)) + tanh(0)",
       [](double, double, double, double) { return 1.0 + 3.0; }},
      {"n >= 100 && n != 250 ? e : pi",
       [](double, double, double n, double) {
         return n >= 100 && n != 250 ? std::numbers::e : pi;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.formula);
    // An edit start of 20,000 ns is index 20, so the 500 µs segment fills indices 20–519.
    FormBed bed(1000000, kS, 20000);  // 1 ms at 1 µs, the segment from 20 µs
    FormulaForm form(bed.inputs, {});
    CreateAndApply(form, c.formula, "500", CombineOp::Replace);
    const double T = 500e-6;
    const double s = 1e-6;
    for (int i = 0; i < 500; ++i)
      ASSERT_NEAR(bed.samples[20 + i], c.value(i * 1e-6, T, i, s), 1e-12) << "n = " << i;
    // The neighbours of the segment stay zero.
    EXPECT_EQ(bed.samples[19], 0.0);
    EXPECT_EQ(bed.samples[520], 0.0);
  }
}

TEST(FormulaFormTest, PresentValueUnderEachApplyOperation) {
  // x is the waveform's value at the sample the segment lands on: 1 + index / 8.
  struct Case {
    CombineOp op;
    std::function<double(double x)> result;
  };
  const Case cases[] = {
      {CombineOp::Replace, [](double x) { return 2 * x - 1; }},
      {CombineOp::Add, [](double x) { return x + (2 * x - 1); }},
      {CombineOp::Subtract, [](double x) { return x - (2 * x - 1); }},
      {CombineOp::Multiply, [](double x) { return x * (2 * x - 1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.op));
    // 32 samples with the edit start at index 8; a 16-sample segment covers indices 8–23.
    FormBed bed(32000, kS, 8000);
    // x runs 1, 1.125, 1.25, … so every index has a distinct value.
    for (int i = 0; i < 32; ++i) bed.samples[i] = 1 + i / 8.0;
    const std::vector<double> before(bed.samples.begin(), bed.samples.begin() + 32);
    FormulaForm form(bed.inputs, {});
    CreateAndApply(form, "2*x - 1", "16", c.op);
    for (int i = 0; i < 32; ++i) {
      const bool inside = i >= 8 && i < 24;
      // Expectations use the value before the apply, showing that x reads the waveform as it was,
      // not as it is being written.
      EXPECT_DOUBLE_EQ(bed.samples[i], inside ? c.result(before[i]) : before[i]) << "index " << i;
    }
  }
}

TEST(FormulaFormTest, PresentValueBeyondTheWaveformEndReadsZeroAndIsCut) {
  // Ten samples with the start at index 6; an 8-sample segment reaches index 13, so indices 10–13
  // lie past the end.
  FormBed bed(10000, kS, 6000);
  for (int i = 0; i < 10; ++i) bed.samples[i] = i;
  FormulaForm form(bed.inputs, {});
  CreateAndApply(form, "x + 100", "8", CombineOp::Replace);
  // Segment[3] is index 9: 9 + 100 = 109. Segment[4] is index 10, where x reads 0, giving 100.
  EXPECT_EQ(form.Segment()[3], 109.0);
  EXPECT_EQ(form.Segment()[4], 100.0);  // past the end: x = 0, and never applied
  EXPECT_EQ(bed.samples[9], 109.0);
  EXPECT_EQ(bed.samples[10], 0.0);
}

TEST(FormulaFormTest, MovingTheEditStartMakesAnXSegmentStaleOnly) {
  for (const char* formula : {"x*2", "t*2"}) {
    SCOPED_TRACE(formula);
    FormBed bed(32000, kS);
    FormulaForm form(bed.inputs, {});
    ASSERT_TRUE(form.Open());
    SetPeriodUs(form, "8");
    form.SetText(formula_ids::kExpression, formula);
    ASSERT_TRUE(form.CreateSegment().created);
    form.SetText(frame_ids::kEditStart, "4");
    const bool readsX = std::string(formula) == "x*2";
    // Only a formula that reads x depends on the waveform at the edit start, so only it goes stale
    // when the start moves to 4 µs.
    EXPECT_EQ(form.SegmentCurrent(), !readsX);
    EXPECT_EQ(form.ApplyEnabled(CombineOp::Replace), !readsX);
  }
}

TEST(FormulaFormTest, ParseErrorsMarkTheFieldAndNameThePosition) {
  struct Case {
    std::string formula;
    std::size_t position;
  };
  // Positions are 1-based and count characters, not bytes: "sin(t" fails one past its end at 6,
  // and the full-width parenthesis in "t + （" is the fifth character.
  const Case cases[] = {{"2**3", 3},  {"sin(t", 6},   {"", 1},      {"   ", 1},
                        {"1 + y", 5}, {"t + * 2", 5}, {"（t）", 1}, {"t + （", 5}};
  FormBed bed(32000, kS);
  FormulaForm form(bed.inputs, {});
  ASSERT_TRUE(form.Open());
  SetPeriodUs(form, "8");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.formula);
    // A valid formula is set first so each case's mark comes from its own text, not the previous
    // case's.
    form.SetText(formula_ids::kExpression, "t");
    ASSERT_TRUE(form.CreateEnabled());
    form.SetText(formula_ids::kExpression, c.formula);
    EXPECT_TRUE(form.Expression().markShown);
    EXPECT_FALSE(form.CreateEnabled());
    // Empty or blank input gets its own prompt instead of a position.
    const std::string expected =
        c.formula.find_first_not_of(' ') == std::string::npos
            ? "数式を入力してください"
            : "数式の " + std::to_string(c.position) + " 文字目に誤りがあります";
    // rfind at 0 checks only the prefix; the message may continue after it.
    EXPECT_EQ(form.ExpressionError().rfind(expected, 0), 0u) << form.ExpressionError();
    // Create refuses with the same words (the command line can press it).
    const SegmentForm::CreateResult created = form.CreateSegment();
    EXPECT_FALSE(created.created);
    ASSERT_EQ(created.messages.size(), 1u);
    EXPECT_EQ(created.messages[0].text, form.ExpressionError());
  }
}

TEST(FormulaFormTest, ANonFiniteValueRefusesCreateAndNamesTheFirstTime) {
  struct Case {
    std::string formula;
    std::string message;
  };
  // Each case fails first at the time shown: 1/0 at n = 3, the square root of −1 at n = 3, log(0)
  // at n = 0 where x is zero, and 1e308 × 10 overflowing once t passes 5 µs at n = 6; t = n µs is
  // printed in milliseconds.
  const Case cases[] = {
      {"1/(n-3)", "数式の値が有限ではありません（t = 0.003 mS、n = 3）"},
      {"sqrt(2 - n)", "数式の値が有限ではありません（t = 0.003 mS、n = 3）"},
      {"log(x)", "数式の値が有限ではありません（t = 0 mS、n = 0）"},
      {"t > 5e-6 ? 1e308*10 : 0", "数式の値が有限ではありません（t = 0.006 mS、n = 6）"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.formula);
    FormBed bed(1000000, kS);
    FormulaForm form(bed.inputs, {});
    ASSERT_TRUE(form.Open());
    SetPeriodUs(form, "8");
    form.SetText(formula_ids::kExpression, c.formula);
    // Parsing succeeds; only evaluation during Create finds the non-finite value.
    ASSERT_TRUE(form.CreateEnabled());
    const SegmentForm::CreateResult created = form.CreateSegment();
    EXPECT_FALSE(created.created);
    ASSERT_EQ(created.messages.size(), 1u);
    EXPECT_EQ(created.messages[0].text, c.message);
    EXPECT_FALSE(form.SegmentReady());
    EXPECT_FALSE(form.ApplyToWaveform(CombineOp::Replace));
    // The refused segment never reaches the waveform.
    EXPECT_EQ(bed.samples[0], 0.0);
  }
}

// A desktop session may run under a decimal-comma locale; formulas keep the decimal point.
TEST(FormulaFormTest, IgnoresADecimalCommaLocale) {
  // Copied into a string because the pointer setlocale returns may be overwritten by the next
  // call.
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  const std::locale previousGlobal = std::locale::global(std::locale("de_DE.UTF-8"));
  FormulaExpression formula;
  FormulaError error;
  const bool parsed = formula.Parse("1.5*2 + min(1, 2)", error);
  double value = 0;
  if (parsed) formula.Evaluate(&value, 1, kS, kS, nullptr, 0);
  // Both locales are restored before the checks so later tests run in the previous locale.
  std::locale::global(previousGlobal);
  std::setlocale(LC_ALL, previous.c_str());
  EXPECT_TRUE(parsed) << error.text;
  // 1.5 × 2 + 1 = 4 only if "1.5" was read with a decimal point.
  EXPECT_EQ(value, 4.0);
}

TEST(FormulaFormTest, RemembersPeriodAndTheLastTenFormulas) {
  FormulaSettings remembered;
  // 8000 ns with a µs unit shows as "8".
  remembered.period = 8000;
  remembered.periodUnit = TimeUnit::kMicroSeconds;
  for (int i = 1; i <= 10; ++i) remembered.history.push_back("t*" + std::to_string(i));
  FormBed bed(32000, kS);
  FormulaForm form(bed.inputs, remembered);
  ASSERT_TRUE(form.Open());
  EXPECT_EQ(form.Period().text, "8");
  // The newest (first) history entry fills the expression field.
  EXPECT_EQ(form.Expression().text, "t*1");
  // Surrounding spaces are trimmed; "t*5" moves to the front without a duplicate, so the size
  // stays 10.
  form.SetText(formula_ids::kExpression, "  t*5 ");
  ASSERT_TRUE(form.CreateSegment().created);
  ASSERT_TRUE(form.ApplyToWaveform(CombineOp::Replace));
  FormulaSettings after = form.Remembered();
  EXPECT_EQ(after.history.front(), "t*5");
  EXPECT_EQ(after.history.size(), 10u);
  EXPECT_EQ(std::count(after.history.begin(), after.history.end(), "t*5"), 1);
  // The list is now t*5, t*1–t*4, t*6–t*10; adding t*11 at the front drops t*10, leaving t*9 last.
  after.Remember("t*11");
  EXPECT_EQ(after.history.size(), 10u);
  EXPECT_EQ(after.history.back(), "t*9");
  // The document's settings are handed back untouched: nothing goes into the file.
  EXPECT_EQ(form.Result().settings, bed.inputs.settings);
}

TEST(FormulaSettingsTest, RoundTripThroughTheSettingsFileInCp932) {
  testing_support::ScratchFolder folder;
  IniFile profile((folder / "ZEL.INI").string());
  FormulaSettings settings;
  // 2,500,000 ns, kept with a millisecond unit.
  settings.period = 2500000;
  settings.periodUnit = TimeUnit::kMilliSeconds;
  settings.Remember("sin(2*pi*t/T)");
  settings.Remember("t < T/2 ? 1 : 0");  // "?" and ":" read back as they are
  settings.Remember("n == 3 ? 1 : 0");   // so does "=" after the key's
  settings.Remember("x*2 ; 電圧");       // no comment starts inside a value
  // Remember refuses this entry and the next, since the loaded history equals the settings yet
  // holds only four formulas, newest first.
  settings.Remember("t\n[Other]");       // a line break cannot be kept
  settings.Remember("t*😀");              // no CP932 form
  ASSERT_TRUE(SaveFormulaSettings(profile, settings));
  const FormulaSettings loaded = LoadFormulaSettings(profile);
  EXPECT_EQ(loaded, settings);
  EXPECT_EQ(loaded.history, (std::vector<std::string>{"x*2 ; 電圧", "n == 3 ? 1 : 0",
                                                      "t < T/2 ? 1 : 0", "sin(2*pi*t/T)"}));

  // Read as raw bytes to check that the file is written in CP932.
  std::ifstream in(folder / "ZEL.INI", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(bytes.find("x*2 ; \x93\x64\x88\xb3"), std::string::npos);  // 電圧 in CP932

  // Fewer formulas later: the old keys go.
  FormulaSettings shorter;
  // Saving a shorter list removes the keys left from the longer one.
  shorter.Remember("t");
  ASSERT_TRUE(SaveFormulaSettings(profile, shorter));
  EXPECT_EQ(LoadFormulaSettings(profile).history, std::vector<std::string>{"t"});
}

TEST(FormulaSettingsTest, DamagedKeysReadAsDefaults) {
  testing_support::ScratchFolder folder;
  const std::string path =
      folder.Add("ZEL.INI", "[Formula]\nPeriod=-5\nPeriodUnit=9\nFormula1=t\nFormula2=t\n");
  const FormulaSettings loaded = LoadFormulaSettings(IniFile(path));
  EXPECT_EQ(loaded.period, 0);
  EXPECT_EQ(loaded.periodUnit, TimeUnit::kNone);
  EXPECT_EQ(loaded.history, std::vector<std::string>{"t"});
}

}  // namespace
}  // namespace zel
