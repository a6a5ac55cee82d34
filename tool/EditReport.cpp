/*
 * Builds the --json report of an editing command and copies one dialog record between two sets of
 * creation settings. EditJson runs AddRecord for the fields of the command's own record, taken
 * from the settings in the dialog's result. It then adds the applied length for records that give
 * no period of their own, followed by the expression, edit start, operation, edit count and
 * changed sample range. Every time goes through TimeJson, so it reads as the options take it: a
 * number followed by its unit. WithDefaultRecord and WithWrittenRecord each replace at most one
 * member of the settings and leave the others as given.
 */
#include "tool/EditReport.h"

#include "tool/Json.h"

namespace zel {

namespace {

// A time as the options take it: the number in the unit the field shows, then the unit.
std::string TimeJson(int64_t time, TimeUnit unit) {
  // The field's own unit is tried first; when the time cannot be written in it, or that unit has
  // no text, the unit TimeToText picks is used instead.
  std::string number;
  std::string unitText;
  if (!TimeToTextInUnit(time, unit, number) || !TimeUnitText(unit, unitText)) {
    const TimeText plain = TimeToText(time);
    number = plain.text;
    TimeUnitText(plain.unit, unitText);
  }
  return JsonString(number + unitText);
}

void AddRecord(JsonObject& json, const ParsedOptions& o, SettingsRecord record,
               const CreationSettings& s) {
  switch (record) {
    case SettingsRecord::kSine:
      json.Add("period", TimeJson(s.sine.period, s.sine.periodUnit))
          .Add("t1", TimeJson(s.sine.cycle, s.sine.cycleUnit));
      // Only one way of giving the start is written, matching phaseMode: a delay t0 for 0,
      // otherwise a start phase.
      if (s.sine.phaseMode == 0) {
        json.Add("t0", TimeJson(s.sine.delay, s.sine.delayUnit));
      } else {
        json.Add("phase", JsonNumber(s.sine.startPhase));
      }
      json.Add("v1", JsonNumber(s.sine.amplitude))
          .Add("v0", JsonNumber(s.sine.offset))
          .Add("repeat", JsonNumber(int64_t{s.sine.repeatCount}));
      break;
    case SettingsRecord::kRectangle: {
      const RectangleSettings& r = s.rectangle;
      json.Add("period", TimeJson(r.period, r.periodUnit))
          .Add("t1", TimeJson(r.t1, r.t1Unit))
          .Add("t2", TimeJson(r.t2, r.t2Unit))
          .Add("t3", TimeJson(r.t3, r.t3Unit))
          .Add("t4", TimeJson(r.t4, r.t4Unit))
          .Add("v1", JsonNumber(r.voltage1))
          .Add("v2", JsonNumber(r.voltage2));
      // With startMode 0 the start is the time t0; otherwise it is the level v0.
      if (r.startMode == 0) {
        json.Add("t0", TimeJson(r.t0, r.t0Unit));
      } else {
        json.Add("v0", JsonNumber(r.voltage0));
      }
      json.Add("repeat", JsonNumber(int64_t{r.repeatCount}));
      break;
    }
    case SettingsRecord::kDc:
      json.Add("period", TimeJson(s.dc.period, s.dc.periodUnit)).Add("v0", JsonNumber(s.dc.value));
      break;
    case SettingsRecord::kRamp:
      json.Add("period", TimeJson(s.ramp.period, s.ramp.periodUnit))
          .Add("v0", JsonNumber(s.ramp.initialValue))
          .Add("v1", JsonNumber(s.ramp.finalValue));
      break;
    case SettingsRecord::kExponential:
      json.Add("period", TimeJson(s.exponential.period, s.exponential.periodUnit))
          .Add("v0", JsonNumber(s.exponential.initialValue))
          .Add("v1", JsonNumber(s.exponential.finalValue))
          .Add("tau", TimeJson(s.exponential.timeConstant, s.exponential.timeConstantUnit));
      break;
    case SettingsRecord::kNoise:
      // Kept as the rms value whichever measure was typed (p-p is 6.6 x rms).
      json.Add("period", TimeJson(s.noise.period, s.noise.periodUnit))
          .Add("rms", JsonNumber(s.noise.amplitude * 1000));
      break;
    case SettingsRecord::kModify: {
      const ModifySettings& m = s.modify;
      // The copy period is always written; the copy start only when it was typed, as the text
      // given; each operation only when its option was given, with the value the dialog wrote
      // back.
      json.Add("copy-period", TimeJson(m.copyPeriod, m.copyPeriodUnit));
      if (auto copyStart = o.Value("--copy-start")) json.Add("copy-start", JsonString(*copyStart));
      if (o.Has("--amplify")) json.Add("amplify", JsonNumber(m.gain));
      if (o.Has("--shift")) json.Add("shift", JsonNumber(m.levelShift));
      if (o.Has("--remove-dc")) json.Add("remove-dc", JsonBool(true));
      if (o.Has("--upper-limit")) json.Add("upper-limit", JsonNumber(m.upperLimit));
      if (o.Has("--lower-limit")) json.Add("lower-limit", JsonNumber(m.lowerLimit));
      break;
    }
    case SettingsRecord::kExternal: {
      const ExternalSettings& e = s.external;
      json.Add("data-sampling", TimeJson(e.dataSampling, e.dataSamplingUnit))
          .Add("factor", JsonNumber(e.amplitudeFactor))
          .Add("offset", JsonNumber(e.offset))
          .Add("interpolation", JsonString(e.interpolation == 0 ? "none" : "linear"));
      break;
    }
    // The formula dialog has no record; its fields come from --expr and the period EditJson adds.
    case SettingsRecord::kNone:
      break;
  }
}

}  // namespace

CreationSettings WithDefaultRecord(CreationSettings settings, SettingsRecord record) {
  // The record is copied from a default-constructed CreationSettings; the others stay as given.
  return WithWrittenRecord(std::move(settings), CreationSettings{}, record);
}

// Takes the remembered settings by value, replaces the one member the record names and returns
// them; kNone returns them unchanged.
CreationSettings WithWrittenRecord(CreationSettings remembered, const CreationSettings& written,
                                   SettingsRecord record) {
  switch (record) {
    case SettingsRecord::kSine:
      remembered.sine = written.sine;
      break;
    case SettingsRecord::kRectangle:
      remembered.rectangle = written.rectangle;
      break;
    case SettingsRecord::kDc:
      remembered.dc = written.dc;
      break;
    case SettingsRecord::kRamp:
      remembered.ramp = written.ramp;
      break;
    case SettingsRecord::kExponential:
      remembered.exponential = written.exponential;
      break;
    case SettingsRecord::kNoise:
      remembered.noise = written.noise;
      break;
    case SettingsRecord::kModify:
      remembered.modify = written.modify;
      break;
    case SettingsRecord::kExternal:
      remembered.external = written.external;
      break;
    case SettingsRecord::kNone:
      break;
  }
  return remembered;
}

std::string EditJson(const ParsedOptions& o, SettingsRecord record, const DialogResult& result,
                     int32_t editCount, uint32_t first, uint32_t end) {
  JsonObject json;
  AddRecord(json, o, record, result.settings);
  // These records give no period of their own, so the length the apply used is written, in the
  // unit TimeToText picks for it.
  if (record == SettingsRecord::kNone || record == SettingsRecord::kExternal) {
    json.Add("period", TimeJson(result.appliedLength, TimeToText(result.appliedLength).unit));
  }
  if (auto expr = o.Value("--expr")) json.Add("expr", JsonString(*expr));
  // "op" defaults to "replace", as OperationOf does; "first" and "end" are written as the caller
  // passes them.
  json.Add("start", TimeJson(result.editStart, TimeToText(result.editStart).unit))
      .Add("op", JsonString(o.Value("--op").value_or("replace")))
      .Add("edit", JsonNumber(int64_t{editCount}))
      .Add("first", JsonNumber(int64_t{first}))
      .Add("end", JsonNumber(int64_t{end}));
  return json.Text() + "\n";
}

}  // namespace zel
