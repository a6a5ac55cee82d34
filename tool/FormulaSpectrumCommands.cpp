// The formula dialog from the command line, and the spectrum of a file as numbers or as a
// picture.
#include <algorithm>
#include <cctype>

#include "base/AtomicFileWriter.h"
#include "forms/FormulaForm.h"
#include "tool/EditSession.h"
#include "tool/Json.h"
#include "tool/RenderPart.h"
#include "tool/SegmentFormDriver.h"
#include "tool/ToolCommand.h"
#include "tool/ToolDocument.h"
#include "tool/ToolFile.h"
#include "wave/Spectrum.h"

namespace zel {

namespace {

// Built once on first use and returned by reference, so the driver in RunFormula and the command
// table's option list share one vector; --expr types into the expression field, and the trailing 0
// gives it no unit field.
const std::vector<FieldOption>& FormulaFields() {
  static const std::vector<FieldOption> fields = {
      {{"--expr", "EXPR",
        "the formula over t, T, n, s (seconds, index) and x (the waveform's value there)"},
       formula_ids::kExpression,
       0},
  };
  return fields;
}

int RunFormula(const ParsedOptions& o) {
  SegmentFormDriver driver(o, FormulaFields());
  // SettingsRecord::kNone, together with the empty FormulaSettings below, keeps this command away
  // from any remembered settings record, unlike the generator commands.
  return RunEditCommand(o, SettingsRecord::kNone, [&](const DialogInputs& inputs, int& exitCode) {
    // The dialog's remembered formulas belong to the settings of the window; the command
    // line neither reads nor changes them.
    FormulaForm form(inputs, FormulaSettings{});
    std::optional<DialogResult> result = driver.Run(form, exitCode);
    // The form's expression error is echoed only when the run gave no result and --expr was given,
    // so an error about a formula the user did not type is not passed on.
    if (!result && !form.ExpressionError().empty() && o.Has("--expr")) Note(form.ExpressionError());
    return result;
  });
}

std::string Lowered(std::string text) {
  // tolower gets each char as unsigned char, since passing it a negative char value is undefined;
  // the lowered copy is used only to test extensions, so "PLOT.PNG" counts as png.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

bool EndsWith(const std::string& text, const std::string& end) {
  // The size test comes first so that text.size() - end.size() cannot wrap around for a text
  // shorter than the ending.
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

int WriteCsv(const Spectrum& spectrum, const std::string& out) {
  std::string text;
  // About 40 bytes per 'frequency,level' line are reserved up front so the appends rarely
  // reallocate.
  text.reserve(spectrum.level.size() * 40);
  for (std::size_t k = 0; k < spectrum.level.size(); ++k)
    text += ShortestReal(spectrum.Frequency(k)) + "," + ShortestReal(spectrum.level[k]) + "\n";
  if (out == "-") {
    Print(text);
    return kExitOk;
  }
  AtomicFileWriter writer(out);
  if (!(writer.Open() && writer.Write(text.data(), text.size()) && writer.Commit()))
    return Refuse("cannot write " + out);
  return kExitOk;
}

int RunSpectrum(const ParsedOptions& o) {
  const std::string path = o.Positionals()[0];
  const std::string out = o.Positionals()[1];
  SpectrumWindow window = SpectrumWindow::kHann;
  // Without --window the Hann window is used; SpectrumWindowNamed gives no value for an unknown
  // name, which becomes a usage error.
  if (auto name = o.Value("--window")) {
    const std::optional<SpectrumWindow> named = SpectrumWindowNamed(*name);
    if (!named) throw UsageError("--window is hann, rect or flattop");
    window = *named;
  }
  const std::string lowered = Lowered(out);
  const bool png = EndsWith(lowered, ".png");
  // The output name is judged before the file loads: png by a .png ending in any case, csv by
  // .csv, and "-" as csv lines on standard output.
  if (!png && !EndsWith(lowered, ".csv") && out != "-")
    throw UsageError("the output is a .csv or .png file (or - for the lines on standard output)");

  ToolFile source(path);
  const FileResult& loaded = source.Loaded();
  WaveformSession& file = source.Session();
  if (!loaded.ok) return Refuse(path + ": " + loaded.message);
  if (!loaded.notice.empty()) Note(path + ": " + loaded.notice);
  const CTAMDoc& doc = file.Doc();
  // --shown limits the samples to the part the saved view shows; otherwise the span runs over all
  // samples from index 0.
  const SampleSpan span = o.Has("--shown") ? ShownPart(ToolView(file), doc.SampleCount())
                                           : SampleSpan{0, doc.SampleCount()};
  const Spectrum spectrum = ComputeSpectrum(
      std::span<const double>(doc.Samples() + span.start, span.count), doc.SamplingTime(), window);
  // A non-finite sample refuses the whole spectrum; an overflowed level only adds a note, and the
  // spectrum is still written with that level at the ceiling.
  if (!spectrum.finite) return Refuse("the samples hold nan or inf; no spectrum can be taken");
  if (spectrum.Empty()) return Refuse("no samples to take a spectrum of");
  if (spectrum.overflow)
    Note("a level overflowed (samples of about 1e154 V or more) and reads " +
         ShortestReal(kSpectrumCeilingDb) + " dB");
  // A .csv name and "-" both end in WriteCsv; a png is drawn at a fixed 800x500, with --log
  // choosing the frequency axis.
  if (!png) return WriteCsv(spectrum, out);
  std::string error;
  if (!SpectrumThroughPart(spectrum, o.Has("--log"), 800, 500, out, error)) return Refuse(error);
  return kExitOk;
}

}  // namespace

// Each entry gives name, synopsis, summary, help, options, two counts and the run function;
// formula takes its options from SegmentFormDriver::Options over the same fields its run uses.
std::vector<ToolCommand> FormulaSpectrumCommands() {
  return {
      {"formula",
       "FILE.zel --expr EXPR [--period TIME] [--start TIME] [--op OP] [--output OUT.zel]",
       "a segment from a formula, as the dialog 数式波形の作成",
       "Every sample of the segment is the formula's value: t is the time from the segment's\n"
       "start and T its length (seconds), n the sample index from 0, s the sampling time\n"
       "(seconds), x the waveform's present value at the sample. pi, e, sin cos tan asin acos\n"
       "atan atan2 sinh cosh tanh exp log (natural) log10 sqrt abs sign floor ceil round min\n"
       "max rem, comparisons, && || ! (any value but 0 is true, NaN and inf included) and\n"
       "c ? a : b are known; example: '2*sin(2*pi*1e3*t)'. A formula has at most 10000\n"
       "characters.\n"
       "The formula is read as data and never run as a program. A formula that cannot be read\n"
       "is refused naming the position of the fault; a value that is not finite refuses the\n"
       "segment naming the first such time. Give --period: the dialog's remembered formulas\n"
       "live in the program's settings file and are neither read nor changed here.\n\n"
       "--start, --period, --op and --output work as for the other segment commands: a period\n"
       "that is not a multiple of the sampling time is shortened (the message says so), an\n"
       "edit start that is not a multiple is truncated after its question is printed\n"
       "(refused with --exact-start). The edit counts as one edit with its undo copy.",
       SegmentFormDriver::Options(FormulaFields()), 1, 1, RunFormula},
      {"spectrum",
       "FILE.zel OUT.csv|OUT.png [--window hann|rect|flattop] [--shown] [--log]",
       "the magnitude spectrum of the waveform, as numbers or as a picture",
       "The spectrum the window スペクトル shows: one line 'frequency,level' per bin from 0 Hz\n"
       "to half the sampling rate, frequency in Hz, level in dB re 1 V rms (a sine on a bin\n"
       "reads its rms value; levels below -300 dB read -300, a level that overflows reads 3100\n"
       "and is noted). A name ending in .png (any letter case) gets the window's picture\n"
       "instead, 800x500; '-' writes the lines to standard output. The window function is\n"
       "Hann unless --window names another; --shown takes only the part the view shows as\n"
       "saved in the file.",
       {{"--window", "NAME", "hann (default), rect or flattop"},
        {"--shown", "", "only the part of the waveform the saved view shows"},
        {"--log", "", "a logarithmic frequency axis in the picture"}},
       2,
       2,
       RunSpectrum},
  };
}

}  // namespace zel
