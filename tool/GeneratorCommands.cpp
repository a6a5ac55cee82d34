// One command per creation dialog: sine, rectangle, DC, ramp, exponential and noise.
#include "forms/DcForm.h"
#include "forms/ExponentialForm.h"
#include "forms/NoiseForm.h"
#include "forms/RampForm.h"
#include "forms/RectangleForm.h"
#include "forms/SineForm.h"
#include "forms/TwoLevelFields.h"
#include "tool/EditSession.h"
#include "tool/SegmentFormDriver.h"
#include "tool/ToolCommand.h"
#include "tool/ToolDocument.h"

namespace zel {

namespace {

// Builds a field option from the option spec, the dialog control it types into and the control of
// its time unit.
FieldOption Time(const char* name, const char* help, int edit, int unit) {
  return {{name, "TIME", help}, edit, unit};
}
// Like Time, but for a plain number: 0 in the unit place, so no unit control is set.
FieldOption Number(const char* name, const char* valueName, const char* help, int edit) {
  return {{name, valueName, help}, edit, 0};
}

// A function-local static, built once on the first call and kept for the program's life, so the
// command table and RunSine refer to the same vector.
const std::vector<FieldOption>& SineFields() {
  static const std::vector<FieldOption> fields = {
      Time("--t1", "sine period t1 (周期), at least 4 sampling times", sine_ids::kCycle,
           sine_ids::kCycleUnit),
      Time("--t0", "delay t0 (遅延), -t1 < t0 < t1; selects the delay mode", sine_ids::kDelay,
           sine_ids::kDelayUnit),
      Number("--phase", "DEG",
             "start phase (開始位相) in degrees, -360 < phase < 360; selects "
             "the phase mode",
             sine_ids::kPhase),
      Number("--v1", "V", "amplitude v1 (振幅), not 0", sine_ids::kAmplitude),
      Number("--v0", "V", "offset v0 (ｵﾌｾｯﾄ)", sine_ids::kOffset),
      Number("--repeat", "N", "number of sine periods (繰り返し), at least 1", sine_ids::kRepeat),
  };
  return fields;
}

// The --t0/--v0 pair picks the start mode, in the same way as --t0/--phase in the sine fields.
const std::vector<FieldOption>& RectangleFields() {
  using namespace rectangle_ids;
  static const std::vector<FieldOption> fields = {
      Time("--t1", "rise time t1: 0, or 2 sampling times ... total time", kRise, kRiseUnit),
      Time("--t2", "high time t2: 0, or 1 sampling time ... total time", kHigh, kHighUnit),
      Time("--t3", "fall time t3: 0, or 2 sampling times ... total time", kFall, kFallUnit),
      Time("--t4", "low time t4: 0, or 1 sampling time ... total time", kLow, kLowUnit),
      Number("--v1", "V", "high level v1, not equal to v2", kHighLevel),
      Number("--v2", "V", "low level v2", kLowLevel),
      Time("--t0", "start time t0 into the cycle, -cycle < t0 < cycle; selects the time mode",
           kStartTime, kStartTimeUnit),
      Number("--v0", "V",
             "start voltage v0 on the rising edge, between v2 and v1; selects the "
             "voltage mode",
             kStartVoltage),
      Number("--repeat", "N", "number of cycles (繰り返し), at least 1", kRepeat),
  };
  return fields;
}

const std::vector<FieldOption>& DcFields() {
  static const std::vector<FieldOption> fields = {
      Number("--v0", "V", "DC value v0 (直流値)", dc_ids::kValue)};
  return fields;
}

const std::vector<FieldOption>& LevelFields() {
  static const std::vector<FieldOption> fields = {
      Number("--v0", "V", "initial value v0 (初期値), not equal to v1", level_ids::kInitial),
      Number("--v1", "V", "final value v1 (最終値)", level_ids::kFinal)};
  return fields;
}

const std::vector<FieldOption>& ExponentialFields() {
  // Built by copying the level fields and adding --tau, so exp takes the same --v0 and --v1 as
  // ramp, with one time field more.
  static const std::vector<FieldOption> fields = [] {
    std::vector<FieldOption> f = LevelFields();
    f.push_back(Time("--tau", "time constant τ (時定数), above 0", exponential_ids::kTimeConstant,
                     exponential_ids::kTimeConstantUnit));
    return f;
  }();
  return fields;
}

const std::vector<FieldOption>& NoiseFields() {
  // Both options write the same amplitude control; which measure the number means is set in
  // RunNoise, and RefuseBoth keeps only one of them in play.
  static const std::vector<FieldOption> fields = {
      Number("--rms", "MV", "amplitude in mV rms (at least 0.001)", noise_ids::kAmplitude),
      Number("--pp", "MV", "amplitude in mV p-p (6.6 x rms)", noise_ids::kAmplitude),
  };
  return fields;
}

// Two options that pick the two radio buttons of one group.
void RefuseBoth(const ParsedOptions& o, const char* a, const char* b) {
  // Refused as a usage error before any file is loaded, so the form never sees two competing mode
  // choices.
  if (o.Has(a) && o.Has(b)) throw UsageError(std::string(a) + " and " + b + " exclude each other");
}

template <typename Form>
int RunForm(const ParsedOptions& o, SettingsRecord record, const std::vector<FieldOption>& fields,
            const std::function<void(Form&)>& prepare = {}) {
  SegmentFormDriver driver(o, fields);
  return RunEditCommand(o, record, [&](const DialogInputs& inputs, int& exitCode) {
    Form form(inputs);
    return driver.Run(form, exitCode, [&](SegmentForm& f) {
      // The cast lets prepare see the form as its own type, so RunSine and RunRectangle can call
      // SetMode on it.
      if (prepare) prepare(static_cast<Form&>(f));
    });
  });
}

int RunSine(const ParsedOptions& o) {
  RefuseBoth(o, "--t0", "--phase");
  // After RefuseBoth, at most one SetMode runs; with neither option the form keeps the mode it
  // opened with.
  return RunForm<SineForm>(o, SettingsRecord::kSine, SineFields(), [&](SineForm& form) {
    if (o.Has("--t0")) form.SetMode(SineForm::kDelayMode);
    if (o.Has("--phase")) form.SetMode(SineForm::kPhaseMode);
  });
}

int RunRectangle(const ParsedOptions& o) {
  RefuseBoth(o, "--t0", "--v0");
  return RunForm<RectangleForm>(o, SettingsRecord::kRectangle, RectangleFields(),
                                [&](RectangleForm& form) {
                                  if (o.Has("--t0")) form.SetMode(RectangleForm::kTimeMode);
                                  if (o.Has("--v0")) form.SetMode(RectangleForm::kVoltageMode);
                                });
}

int RunNoise(const ParsedOptions& o) {
  RefuseBoth(o, "--rms", "--pp");
  // Subtraction is refused before any file or clock is touched, since the noise dialog has no
  // subtract button.
  if (OperationOf(o) == CombineOp::Subtract)
    throw UsageError("noise is not subtracted: its dialog offers no 減算");
  SegmentFormDriver driver(o, NoiseFields());
  return RunEditCommand(o, SettingsRecord::kNoise, [&](const DialogInputs& inputs, int& exitCode) {
    // This form also takes ToolClock() as its time source, while the other forms take only the
    // inputs.
    NoiseForm form(inputs, ToolClock());
    return driver.Run(form, exitCode, [&](SegmentForm& f) {
      // Only --pp changes the measure selection, to peak-to-peak; with --rms or with neither it
      // stays as the form set it up.
      if (o.Has("--pp")) f.SetSelection(noise_ids::kMeasure, NoiseForm::kPeakToPeak);
    });
  });
}

// Shared by all six generator commands; each names its own fields through
// SegmentFormDriver::Options.
const char* kEditSynopsis =
    "FILE.zel [--period TIME] [FIELDS] [--start TIME] [--op OP] [--output OUT.zel]";

// Generator appends this after a blank line to each generator's own lead text.
const char* kFrameText =
    "The fields start from the values the dialog shows when it opens on this file (its\n"
    "remembered settings; the edit start at the saved cursor), the options given are typed\n"
    "over them, then \"作成\" and the apply button of --op are pressed. A period that is not\n"
    "a multiple of the sampling time is shortened and the dialog's message says so on\n"
    "standard error; an edit start that is not a multiple is truncated after its question\n"
    "is printed (refused with --exact-start). The edit counts as one edit with its undo\n"
    "copy, a new revision stamp and the dialog's remembered settings, as in the window.";

// Fills in the parts every generator shares: the edit synopsis, the frame text after the lead, and
// the two counts 1 and 1.
ToolCommand Generator(const char* name, const char* summary, const std::string& lead,
                      const std::vector<FieldOption>& fields,
                      std::function<int(const ParsedOptions&)> run) {
  return {name,
          kEditSynopsis,
          summary,
          lead + "\n\n" + kFrameText,
          SegmentFormDriver::Options(fields),
          1,
          1,
          std::move(run)};
}

}  // namespace

std::vector<ToolCommand> GeneratorCommands() {
  // Each generator passes the same field list to Generator, for its options, and to its run
  // function, for the driver, so the help and the parsing agree.
  return {
      Generator("sine", "a sine segment, as the dialog 正弦波の作成",
                "v0 + v1 sin(2 pi (t - t0) / t1) for --repeat sine periods; the rest of the\n"
                "period is 0 V. t0 is given directly (--t0) or as a start phase (--phase).",
                SineFields(), RunSine),
      Generator("rect", "a rectangle (trapezoid) segment, as the dialog 矩形波の作成",
                "A periodic trapezoid: from v2 up to v1 in t1, v1 for t2, down in t3, v2 for t4;\n"
                "--repeat cycles, then 0 V. It starts t0 into the cycle (--t0) or where the\n"
                "rising edge passes v0 (--v0).",
                RectangleFields(), RunRectangle),
      Generator("dc", "a constant segment, as the dialog 直流波形の作成",
                "Every sample of the segment is v0.", DcFields(),
                [](const ParsedOptions& o) {
                  // DC, ramp and exp need no mode or selection set, so they call RunForm without a
                  // prepare step.
                  return RunForm<DcForm>(o, SettingsRecord::kDc, DcFields());
                }),
      Generator("ramp", "a straight ramp, as the dialog ランプ波形の作成",
                "From v0 towards v1; the last sample is one step short of v1.", LevelFields(),
                [](const ParsedOptions& o) {
                  return RunForm<RampForm>(o, SettingsRecord::kRamp, LevelFields());
                }),
      Generator("exp", "an exponential approach, as the dialog 指数関数波形の作成",
                "v1 + (v0 - v1) exp(-t / tau): from v0 towards v1.", ExponentialFields(),
                [](const ParsedOptions& o) {
                  return RunForm<ExponentialForm>(o, SettingsRecord::kExponential,
                                                  ExponentialFields());
                }),
      Generator("noise", "Gaussian noise, as the dialog ランダムノイズの作成",
                "Zero-mean Gaussian noise given in mV rms (--rms) or mV p-p (--pp, 6.6 x rms).\n"
                "The noise is drawn from the calendar second (ZELTOOL_TIME fixes it); it\n"
                "cannot be subtracted.",
                NoiseFields(), RunNoise),
  };
}

}  // namespace zel
