// The command that sets a file's output settings, as the information bar's range list and
// the output window's settings do, so an upload can run with them.
#include "model/NumericText.h"
#include "tool/ToolCommand.h"
#include "tool/ToolDocument.h"
#include "tool/ToolFile.h"

namespace zel {

namespace {

// One of two words for a byte setting; a usage error for anything else.
void Choose(const ParsedOptions& o, const std::string& name, const char* zero, const char* one,
            uint8_t& setting) {
  // An option that was not given leaves `setting` untouched, so the file's stored value stays.
  const std::optional<std::string> value = o.Value(name);
  if (!value) return;
  if (*value == zero) {
    setting = 0;
  } else if (*value == one) {
    setting = 1;
  } else {
    // Only the two words in their exact spelling are accepted: "Rising" fails.
    throw UsageError(name + " is " + zero + " or " + one);
  }
}

int RunOutput(const ParsedOptions& o) {
  // The command's spec allows exactly one positional, so element 0 is the file path.
  const std::string path = o.Positionals()[0];
  // Without --output the result overwrites the input file; the output name is checked before the
  // file is loaded.
  const std::string out = o.Value("--output").value_or(path);
  RequireWritableName(out);
  ToolFile source(path);
  const FileResult& loaded = source.Loaded();
  WaveformSession& file = source.Session();
  // A failed load refuses with the loader's message; a successful one may still carry a notice,
  // which is shown as a note.
  if (!loaded.ok) return Refuse(path + ": " + loaded.message);
  if (!loaded.notice.empty()) Note(path + ": " + loaded.notice);

  OutputSettings settings = file.Doc().OutputSettings();
  // The range goes into a local copy rather than straight into settings, so it can be compared
  // with the stored value for the edit lock check.
  uint8_t range = settings.outputRange;
  Choose(o, "--range", "-5..5", "0..10", range);
  Choose(o, "--control", "remote", "trigger", settings.startControl);
  Choose(o, "--trigger", "rising", "falling", settings.triggerPolarity);
  Choose(o, "--mode", "continuous", "repeat", settings.outputMode);
  if (const std::optional<std::string> repeat = o.Value("--repeat")) {
    uint32_t count = 0;
    // TextToCount must succeed and the count must lie in 1 ... 256, so the narrowing to uint16_t
    // keeps the value; "0" or "300" is refused.
    if (!TextToCount(*repeat, count) || count < 1 || count > 256)
      return Refuse("繰り返し回数が不正です。 (--repeat is 1 ... 256)");
    settings.repeatCount = static_cast<uint16_t>(count);
  }
  // The range list is an editing control: the edit lock keeps it as it is.
  if (range != settings.outputRange && file.Flags().editAllowed == 0)
    return Refuse(path + ": editing is locked in this file (編集禁止); the range stays");
  // Reaching here means the range is unchanged or editing is allowed; asking for the range the
  // file already has passes even under the lock.
  settings.outputRange = range;
  file.Doc().SetOutputSettings(settings);

  // Only this save writes anything; nothing is written when an earlier step refuses or throws.
  const FileResult saved = SaveToolFile(file, out);
  if (!saved.ok) return Refuse(out + ": " + saved.message);
  return kExitOk;
}

}  // namespace

// Each entry gives the name, usage, summary, long help, option specs, the minimum and maximum
// positional counts (both 1 here) and the handler.
std::vector<ToolCommand> OutputSettingsCommands() {
  return {
      {"output",
       "FILE.zel [--range R] [--control C] [--trigger T] [--mode M] [--repeat N] "
       "[--output OUT.zel]",
       "set the output settings and range a file uploads with",
       "Sets the output settings stored in the file, which `upload` sends to the instrument:\n"
       "the output range (as the information bar's range list; refused while editing is\n"
       "locked), the start control, the trigger edge, the output mode and the repeat count\n"
       "(as the output window; 1 ... 256). Settings not given keep their values. The samples,\n"
       "edit count and stamps are not touched.",
       {{"--range", "R", "-5..5 (-5 V ... +5 V) or 0..10 (0 V ... +10 V)"},
        {"--control", "C", "remote (started from the PC) or trigger (external trigger)"},
        {"--trigger", "T", "rising or falling: the edge of the external trigger"},
        {"--mode", "M", "continuous or repeat"},
        {"--repeat", "N", "repeat count 1 ... 256 (used in repeat mode)"},
        {"--output", "OUT.zel", "write the result here and leave FILE.zel as it is"}},
       1,
       1,
       RunOutput},
  };
}

}  // namespace zel
