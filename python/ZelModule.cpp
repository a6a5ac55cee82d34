// The extension module under `import zel`: zeltool's commands run in this process on waveforms
// the module keeps open, with their texts collected instead of printed. The Python layer
// (python/zel/__init__.py) turns keywords into the commands' options and texts into results.
#include <pybind11/functional.h>
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "instrument/Calibration.h"
#include "instrument/DriverLibrary.h"
#include "model/TotalTimeCandidates.h"
#include "python/CalibrationRead.h"
#include "python/CommandRun.h"
#include "tool/TimeArgument.h"
#include "tool/ToolCommand.h"
#include "tool/ToolDocument.h"

namespace py = pybind11;

namespace zel {
namespace {

// The samples as a read-only buffer that keeps its waveform alive: numpy views it without a
// copy and cannot be made to write through it.
py::buffer_info SampleView(WaveformSession& session) {
  // The buffer points straight at the document's sample array. It is one-dimensional with
  // SampleCount entries, a stride of one double and the readonly flag set.
  CTAMDoc& doc = session.Doc();
  return py::buffer_info(doc.Samples(), static_cast<py::ssize_t>(sizeof(double)),
                         py::format_descriptor<double>::format(), 1,
                         {static_cast<py::ssize_t>(doc.SampleCount())},
                         {static_cast<py::ssize_t>(sizeof(double))}, /*readonly=*/true);
}

py::dict OutcomeDict(const CommandOutcome& outcome) {
  py::dict d;
  d["exit"] = outcome.exitCode;
  // Output is passed on as bytes rather than str, so output that is not UTF-8 reaches Python
  // unchanged.
  d["out"] = py::bytes(outcome.out);
  d["notes"] = outcome.notes;
  // Without a refusal, every note counts as coming before it. For example, three notes and no
  // refusal give 3, so Python can always split the notes at this index.
  d["notes_before_refusal"] = outcome.refusal ? outcome.notesBeforeRefusal : outcome.notes.size();
  d["refusal"] = outcome.refusal ? py::object(py::str(*outcome.refusal)) : py::object(py::none());
  d["usage"] = outcome.usage ? py::object(py::str(*outcome.usage)) : py::object(py::none());
  return d;
}

// Splits the text into number and unit the way a command's total time argument is split, then
// computes the dialog's candidates. It returns one dict per present row. Either failing step
// raises ValueError with the parser's message or a fixed one.
py::list Candidates(const std::string& total) {
  std::string number;
  std::string error;
  int unit = 0;
  if (!SplitTotalTimeArgument(total, number, unit, error)) throw py::value_error(error);
  const std::optional<int64_t> wanted = ParseWantedTotalTime(number, unit);
  if (!wanted) throw py::value_error("\"" + total + "\" is not a total time");
  const TotalTimeCandidates candidates = TimeInputCandidates(*wanted);
  py::list rows;
  for (int i = 0; i < 3; ++i) {
    const TotalTimeRow& row = candidates.rows[i];
    if (!row.present) continue;
    py::dict d;
    // The setting is numbered 1…3 from row index 0…2, matching the dialog's "設定" labels.
    d["setting"] = i + 1;
    d["total_time_ns"] = row.totalTime;
    d["sampling_time_ns"] = row.samplingTime;
    d["count"] = row.sampleCount;
    d["error"] = RowTexts(row).error;
    // Marks the row the dialog would preselect. With a selectedRow of -1, no row is marked.
    d["default"] = i == candidates.selectedRow;
    rows.append(d);
  }
  return rows;
}

}  // namespace
}  // namespace zel

PYBIND11_MODULE(_zel, m) {
  using namespace zel;
  m.doc() = "zeltool's commands in this process (the engine under the zel package)";
  m.attr("LENT_WAVEFORM") = kLentWaveformName;
  m.attr("LENT_VALUES") = kLentValuesName;
  m.attr("MAX_SAMPLES") = MaxSamples;

  // The buffer protocol lets numpy and memoryview look at the samples through SampleView without
  // copying them.
  py::class_<WaveformSession>(m, "Session", py::buffer_protocol())
      .def(py::init([] { return new WaveformSession(ToolClock()); }))
      .def_buffer(&SampleView)
      .def_property_readonly("count",
                             [](const WaveformSession& s) { return s.Doc().SampleCount(); })
      .def_property_readonly("sampling_time_ns",
                             [](const WaveformSession& s) { return s.Doc().SamplingTime(); })
      .def_property_readonly("total_time_ns",
                             [](const WaveformSession& s) { return s.Doc().TotalTime(); })
      .def_property_readonly("has_waveform",
                             [](const WaveformSession& s) { return s.Doc().HasWaveform(); })
      .def_property_readonly("edit_count",
                             [](const WaveformSession& s) { return s.Doc().EditCount(); })
      .def_property_readonly("modified",
                             [](const WaveformSession& s) { return s.Doc().IsModified(); })
      .def_property_readonly("can_undo",
                             [](const WaveformSession& s) { return s.Doc().UndoAvailable(); })
      .def_property_readonly("can_redo",
                             [](const WaveformSession& s) { return s.Doc().RedoAvailable(); })
      .def("undo", [](WaveformSession& s) { return s.Doc().Undo(); })
      .def("redo", [](WaveformSession& s) { return s.Doc().Redo(); })
      .def("open",
           [](WaveformSession& s, const std::string& path) -> std::optional<std::string> {
             // None means success; otherwise the message explains why the file could not be
             // opened.
             const FileResult result = s.Open(path);
             if (result.ok) return std::nullopt;
             return result.message;
           })
      .def("save", [](WaveformSession& s, const std::string& path) -> std::optional<std::string> {
        // Saving goes through the tool's own save routine, which reports a failure the same way
        // opening does.
        const FileResult result = SaveToolFile(s, path);
        if (result.ok) return std::nullopt;
        return result.message;
      });

  // The driver library bound for as long as an Instrument is entered: every command binds it
  // for its own run, and this keeps it (and a simulated bus's state) between them.
  py::class_<DriverLibrary, std::shared_ptr<DriverLibrary>>(m, "Driver")
      .def(py::init([] { return DriverLibrary::Load(DefaultDriverLibraryFile()); }))
      .def_property_readonly("loaded", &DriverLibrary::Loaded);

  m.def(
      "options",
      [](const std::string& command) {
        // An unknown command name yields an empty list, not an error.
        std::vector<std::pair<std::string, std::string>> options;
        for (const ToolCommand& c : AllCommands())
          if (c.name == command)
            for (const OptionSpec& s : c.options) options.emplace_back(s.name, s.valueName);
        return options;
      },
      "The options of a zeltool command: (name, value name) pairs; an empty value name is a flag.");

  m.def(
      "run",
      [](const std::string& command, const std::vector<std::string>& args, WaveformSession* session,
         std::optional<py::buffer> values, py::object progress, bool releaseGil) {
        // `held` keeps the buffer request alive for the whole run, so the span lent to the command
        // stays valid until RunCommand returns.
        std::optional<py::buffer_info> held;
        std::span<const double> lent;
        if (values) {
          held = values->request();
          // Anything but a contiguous one-dimensional float64 buffer is refused. For example, a
          // slice taken with step 2 has a stride of 16 bytes and raises TypeError.
          if (held->ndim != 1 || held->itemsize != sizeof(double) ||
              held->format != py::format_descriptor<double>::format() ||
              held->strides[0] != sizeof(double))
            throw py::type_error("values must be a contiguous one-dimensional float64 array");
          lent = std::span<const double>(static_cast<const double*>(held->ptr),
                                         static_cast<std::size_t>(held->shape[0]));
        }
        // A callback that raises stops the transfer; its exception is raised once the command
        // has ended and let go of the instrument.
        std::optional<py::error_already_set> raised;
        ProgressWatcher watcher;
        if (!progress.is_none()) {
          // The command may call this while the GIL is released, so the GIL is taken again around
          // the Python call. A None answer means go on, like a true one. Both captures are locals
          // that outlive RunCommand.
          watcher = [&progress, &raised](uint32_t sent, uint32_t total) {
            py::gil_scoped_acquire gil;
            try {
              const py::object answer = progress(sent, total);
              return answer.is_none() || answer.cast<bool>();
            } catch (py::error_already_set& e) {
              raised.emplace(std::move(e));
              return false;
            }
          };
        }
        CommandOutcome outcome;
        {
          // The GIL is released only on request and reacquired when the optional leaves this
          // block, before any Python object is touched again.
          std::optional<py::gil_scoped_release> released;
          if (releaseGil) released.emplace();
          outcome = RunCommand(command, args, session, values ? &lent : nullptr, watcher);
        }
        // The stored exception is raised only after the GIL is held again and the command has
        // returned.
        if (raised) throw std::move(*raised);
        return OutcomeDict(outcome);
      },
      py::arg("command"), py::arg("args"), py::arg("session") = nullptr,
      py::arg("values") = py::none(), py::arg("progress") = py::none(),
      py::arg("release_gil") = false,
      "Runs one zeltool command on its arguments, with `session` lent as LENT_WAVEFORM and "
      "`values` as LENT_VALUES; gives its exit code, standard output, notes and refusal.");

  m.def(
      "read_calibration",
      [](const std::string& serial) {
        CalibrationReading reading;
        {
          // Reading calibration always releases the GIL, since it waits on the instrument and
          // touches no Python object until the dict is built.
          py::gil_scoped_release released;
          reading = ReadInstrumentCalibration(serial);
        }
        py::dict d;
        d["status"] = reading.status.Code();
        d["ok"] = reading.status.Ok();
        d["step"] = reading.step;
        d["line0"] = py::make_tuple(reading.line0.gain, reading.line0.offset);
        d["line1"] = py::make_tuple(reading.line1.gain, reading.line1.offset);
        return d;
      },
      py::arg("serial"), "The instrument's calibration lines, as a transfer reads them.");
  m.def(
      "encode",
      [](WaveformSession& session, double gain, double offset) {
        const CTAMDoc& doc = session.Doc();
        // The array is allocated with one uint16 per sample and filled in place by EncodeSamples.
        py::array_t<uint16_t> codes(doc.SampleCount());
        EncodeSamples(doc.Samples(), doc.SampleCount(), gain, offset, codes.mutable_data());
        return codes;
      },
      py::arg("session"), py::arg("gain"), py::arg("offset"),
      "The 12-bit codes a transfer sends for the samples with this calibration line.");
  m.def("candidates", &Candidates, py::arg("total"),
        "The total time dialog's candidate settings for a wanted total time text.");
  m.def(
      "set_clock", [](std::optional<int64_t> seconds) { SetToolClock(seconds); },
      py::arg("seconds"), "Fixes the calendar second of stamps and noise (None: the real clock).");
}
