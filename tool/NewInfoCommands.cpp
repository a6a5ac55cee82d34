// Commands that make a new waveform file and describe one.
#include <cmath>
#include <filesystem>
#include <limits>

#include "instrument/OutputSession.h"
#include "model/NumericText.h"
#include "model/TotalTimeCandidates.h"
#include "tool/Json.h"
#include "tool/TimeArgument.h"
#include "tool/ToolCommand.h"
#include "tool/ToolDocument.h"
#include "tool/ToolFile.h"

namespace zel {

namespace {

// The wanted total time as typed, before the dialog clamps it into its limits.
std::optional<int64_t> TypedTotalTime(const std::string& number, int unit) {
  // Minute and hour totals are parsed as a number of seconds, then multiplied by 60 or 3600 below.
  const std::optional<TimeUnit> typedIn =
      unit >= kMinuteUnit ? TimeUnit::kSeconds : TimeUnitAt(unit);
  int64_t time = 0;
  if (!typedIn || !TextToTime(number, *typedIn, time)) return std::nullopt;
  const int64_t factor = unit == kMinuteUnit ? 60 : unit == kHourUnit ? 3600 : 1;
  // The product saturates instead of overflowing. A huge hour count becomes INT64_MAX, which then
  // differs from the dialog's clamped value and triggers the note.
  if (time > std::numeric_limits<int64_t>::max() / factor)
    return std::numeric_limits<int64_t>::max();
  return time * factor;
}

// index is zero-based and is printed counting from 1.
std::string RowText(const TotalTimeRow& row, int index) {
  return "setting " + std::to_string(index + 1) + ": total time " + DescribeTime(row.totalTime) +
         ", sampling time " + DescribeTime(row.samplingTime) + ", " + Int64ToText(row.sampleCount) +
         " samples, time error " + RowTexts(row).error + "\n";
}

int RunNew(const ParsedOptions& o) {
  const std::string out = o.Positionals()[0];
  RequireWritableName(out);
  const bool byTotal = o.Has("--total");
  // Exactly one mode must be chosen. Giving both --total and a sampling option, or neither, is a
  // usage error. A lone --sampling passes this check and is caught by the next one.
  if (byTotal == (o.Has("--sampling") || o.Has("--count")))
    throw UsageError("give either --total, or --sampling and --count");
  if (!byTotal && !(o.Has("--sampling") && o.Has("--count")))
    throw UsageError("--sampling and --count go together");
  if (!byTotal && o.Has("--setting")) throw UsageError("--setting goes with --total");

  TotalTimeCandidates candidates;
  std::string error;
  if (byTotal) {
    std::string number;
    int unit = 0;
    if (!SplitTotalTimeArgument(*o.Value("--total"), number, unit, error)) return Refuse(error);
    const std::optional<int64_t> wanted = ParseWantedTotalTime(number, unit);
    if (!wanted) return Refuse("\"" + *o.Value("--total") + "\" is not a total time");
    if (TypedTotalTime(number, unit) != wanted)
      Note("total time taken as " + DescribeTime(*wanted) + ", the dialog's limit");
    candidates = TimeInputCandidates(*wanted);
  } else {
    TimeArgument sampling;
    if (!ParseTimeArgument(*o.Value("--sampling"), sampling, error)) return Refuse(error);
    // Units after milliseconds in TimeUnit's order, such as seconds, are refused for the sampling
    // time.
    if (sampling.unit > TimeUnit::kMilliSeconds)
      return Refuse("the sampling time is given in nS, uS or mS");
    uint32_t count = 0;
    // The count is parsed separately only to reject text that is not a number with its own
    // message. ParseSamplingInput then receives the raw text.
    if (!TextToCount(*o.Value("--count"), count))
      return Refuse("\"" + *o.Value("--count") + "\" is not a sample count");
    const std::optional<SamplingInput> input =
        ParseSamplingInput(sampling.text, TimeUnitIndex(sampling.unit), *o.Value("--count"));
    if (!input) return Refuse("\"" + *o.Value("--sampling") + "\" is not a sampling time");
    // A differing value means the dialog's input clamped it; the file is still made with the
    // clamped value.
    if (input->samplingTime != sampling.value)
      Note("sampling time taken as " + DescribeTime(input->samplingTime) + ", the dialog's limit");
    if (input->sampleCount != count)
      Note("sample count taken as " + Int64ToText(input->sampleCount) + ", the dialog's limit");
    candidates = SamplingInputCandidates(input->samplingTime, input->sampleCount);
  }

  // selectedRow may be negative when the dialog selects no row. Without --setting, the check below
  // then refuses and names setting 0.
  int row = candidates.selectedRow;
  if (auto setting = o.Value("--setting")) {
    if (*setting != "1" && *setting != "2" && *setting != "3")
      throw UsageError("--setting is 1, 2 or 3");
    // "1", "2" and "3" map to rows 0, 1 and 2.
    row = (*setting)[0] - '1';
  }
  if (row < 0 || !candidates.rows[row].present)
    return Refuse("setting " + std::to_string(row + 1) + " is not offered for this total time");
  const TotalTimeRow& chosen = candidates.rows[row];
  // The note appears only when the user picked a row that differs from a real default.
  if (row != candidates.selectedRow && candidates.selectedRow >= 0) {
    Note("the dialog selects setting " + std::to_string(candidates.selectedRow + 1) +
         " by default");
  }

  std::error_code ec;
  // The error_code form does not throw. When exists reports an error it returns false, and the
  // command goes on to write.
  if (!o.Has("--force") && std::filesystem::exists(out, ec))
    return Refuse(out + " exists; --force replaces it");
  WaveformSession doc(ToolClock());
  if (!doc.New(static_cast<uint32_t>(chosen.samplingTime),
               static_cast<uint32_t>(chosen.sampleCount))) {
    return Refuse("不正なパラメータです。");
  }
  // Nothing is written before every check above has passed.
  const FileResult saved = SaveToolFile(doc, out);
  if (!saved.ok) return Refuse(out + ": " + saved.message);
  // The chosen setting is printed only after the save succeeds.
  Print(RowText(chosen, row));
  return kExitOk;
}

std::string SettingText(uint8_t value, const char* zero, const char* one) {
  // Values other than 0 and 1 are shown as they are: 7 gives "unknown (7)".
  return value == 0 ? zero : value == 1 ? one : "unknown (" + std::to_string(value) + ")";
}

int RunInfo(const ParsedOptions& o) {
  const std::string path = o.Positionals()[0];
  ToolFile source(path);
  const FileResult& loaded = source.Loaded();
  WaveformSession& file = source.Session();
  // Loaded and Session are read before the check, but the document is used only after loading
  // succeeded.
  if (!loaded.ok) return Refuse(path + ": " + loaded.message);
  if (!loaded.notice.empty()) Note(path + ": " + loaded.notice);
  const CTAMDoc& doc = file.Doc();

  // The extremes start at +inf and -inf, so the first non-NaN sample replaces both. Infinite
  // samples take part in the extremes.
  double lowest = std::numeric_limits<double>::infinity();
  double highest = -lowest;
  int64_t notANumber = 0;
  for (uint32_t i = 0; i < doc.SampleCount(); ++i) {
    const double v = doc.Samples()[i];
    if (std::isnan(v)) {
      ++notANumber;
      continue;
    }
    lowest = std::min(lowest, v);
    highest = std::max(highest, v);
  }
  // any is false when there are no samples or all of them are NaN. The extremes are then reported
  // as null or "none" instead of the infinite start values.
  const bool any = notANumber < doc.SampleCount();
  const OutputSettings& out = doc.OutputSettings();
  const uint32_t outsideOwnRange =
      CountOutsideOutputRange(doc.Samples(), doc.SampleCount(), out.outputRange);

  if (o.Has("--json")) {
    JsonObject info;
    info.Add("file", JsonString(path))
        .Add("totalTimeNs", JsonNumber(doc.TotalTime()))
        .Add("samplingTimeNs", JsonNumber(int64_t{doc.SamplingTime()}))
        .Add("sampleCount", JsonNumber(int64_t{doc.SampleCount()}))
        .Add("editCount", JsonNumber(int64_t{doc.EditCount()}))
        .Add("outputSettings", OutputSettingsJson(out))
        .Add("minimumVoltage", any ? JsonNumber(lowest) : "null")
        .Add("maximumVoltage", any ? JsonNumber(highest) : "null")
        .Add("notANumberSamples", JsonNumber(notANumber))
        .Add("outsideOutputRanges", JsonBool(doc.OutOfAllRanges()))
        .Add("outsideOwnRange", JsonBool(outsideOwnRange > 0))
        .Add("samplesOutsideOwnRange", JsonNumber(int64_t{outsideOwnRange}))
        .Add("ownLayout", JsonBool(file.OwnLayout()))
        .Add("layoutKind", JsonNumber(int64_t{file.LayoutKind()}))
        .Add("editLocked", JsonBool(file.Flags().editAllowed == 0))
        .Add("creationStamp", JsonNumber(int64_t{doc.CreationStamp()}))
        .Add("revisionStamp", JsonNumber(int64_t{doc.RevisionStamp()}));
    Print(info.Text() + "\n");
    return kExitOk;
  }

  std::string text;
  text += "file:                  " + path + "\n";
  text += "total time:            " + DescribeTime(doc.TotalTime()) + "\n";
  text += "sampling time:         " + DescribeTime(doc.SamplingTime()) + "\n";
  text += "sample count:          " + CountToText(doc.SampleCount()) + "\n";
  text += "edit count:            " + Int64ToText(doc.EditCount()) + "\n";
  text += "start control:         " + SettingText(out.startControl, "remote", "external trigger") +
          "\n";
  text += "output mode:           " + SettingText(out.outputMode, "continuous", "repeat") + "\n";
  text +=
      "trigger polarity:      " + SettingText(out.triggerPolarity, "rising edge", "falling edge") +
      "\n";
  text += "repeat count:          " + CountToText(out.repeatCount) + "\n";
  text +=
      "output range:          " + SettingText(out.outputRange, "-5 V ... +5 V", "0 V ... +10 V") +
      "\n";
  text += "minimum voltage:       " + (any ? ShortestReal(lowest) + " V" : "none") + "\n";
  text += "maximum voltage:       " + (any ? ShortestReal(highest) + " V" : "none") + "\n";
  if (notANumber > 0) text += "not-a-number samples:  " + Int64ToText(notANumber) + "\n";
  text += "outside -5 V ... +10 V: " + std::string(doc.OutOfAllRanges() ? "yes" : "no") + "\n";
  // The sample count is shown only when some samples lie outside the file's own output range.
  text += "outside output range:  " +
          (outsideOwnRange ? "yes, " + CountToText(outsideOwnRange) + " samples (sent clipped)"
                           : std::string("no")) +
          "\n";
  text += "layout kind:           " + Int64ToText(file.LayoutKind()) +
          (file.OwnLayout() ? " (ZEL's own)\n" : " (not ZEL's own: settings and view not read)\n");
  text += "editing:               " + std::string(file.Flags().editAllowed ? "allowed" : "locked") +
          "\n";
  text += "stamps:                creation " + Int64ToText(doc.CreationStamp()) + ", revision " +
          Int64ToText(doc.RevisionStamp()) + "\n";
  Print(text);
  return kExitOk;
}

}  // namespace

// The description strings carry line breaks made for a terminal, which the manual page refills.
// Each summary is stored without a final stop, which the manual page adds.
std::vector<ToolCommand> NewInfoCommands() {
  return {
      {"new",
       "OUT.zel (--total TIME [--setting N] | --sampling TIME --count N) [--force]",
       "make a zero waveform file, as File-New does",
       "Makes a new waveform of zero volts with the timing the total time dialog chooses,\n"
       "default output and creation settings, and the view state of a freshly reset view of\n"
       "a 1022 x 600 client area. With --total the dialog's time input computes its candidate\n"
       "settings and the one it selects by default is taken (or --setting N); with --sampling\n"
       "and --count its sampling input does. Values beyond the dialog's limits are clamped as\n"
       "the dialog clamps them (a note says so). Prints the chosen setting.",
       {{"--total", "TIME", "wanted total time, units nS uS mS S M (minutes) H (hours)"},
        {"--setting", "N", "take candidate setting 1, 2 or 3 instead of the default"},
        {"--sampling", "TIME", "sampling time, units nS uS mS"},
        {"--count", "N", "number of samples (20 ... 262144)"},
        {"--force", "", "replace OUT.zel if it exists"}},
       1,
       1,
       RunNew},
      {"info",
       "FILE.zel [--json]",
       "show timing, counters, output settings and voltage extremes of a file",
       "Shows the total time, sampling time, sample count, edit count, output settings,\n"
       "smallest and largest voltage, whether any sample lies outside -5 V ... +10 V (the\n"
       "union of both output ranges) and how many lie outside the file's own output range\n"
       "(a transfer sends them clipped to its ends), whether the file's layout kind is ZEL's own, "
       "the edit\n"
       "lock and the stamps. NaN samples are counted apart and left out of the extremes.\n"
       "With --json one JSON object is printed; times are in ns, voltages in V (null when\n"
       "there is none or it is infinite).",
       {{"--json", "", "print one JSON object"}},
       1,
       1,
       RunInfo},
  };
}

}  // namespace zel
