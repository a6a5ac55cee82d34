// Commands that take a waveform out of its file: as numbers and as the view's picture.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include "base/AtomicFileWriter.h"
#include "model/NumericText.h"
#include "model/TimeQuantity.h"
#include "tool/Json.h"
#include "tool/RenderPart.h"
#include "tool/ToolCommand.h"
#include "tool/ToolDocument.h"
#include "tool/ToolFile.h"
#include "tool/WaveformExport.h"
#include "view/ViewStateRules.h"

namespace zel {

namespace {

// Text written in pieces of about this size.
constexpr std::size_t kChunkBytes = 1 << 20;
// The longest shortest decimal of a double (24 characters) with room to spare, and a line
// of it with the time before it.
constexpr std::size_t kNumberBytes = 32;
// Spare room past kChunkBytes: a flush happens only after a finished line crosses that mark, so
// the buffer must hold one line beyond it, and the vector in RunExport is sized kChunkBytes +
// kLineBytes for that.
constexpr std::size_t kLineBytes = 128;

// The format from --format, else from the output's name; text when neither tells.
std::string ExportFormatOf(const ParsedOptions& o, const std::string& out) {
  // An explicit --format wins over the output's name and must be one of the three known formats;
  // the name is looked at only without it.
  if (auto format = o.Value("--format")) {
    if (*format != "csv" && *format != "wav" && *format != "npy")
      throw UsageError("--format is csv, wav or npy");
    return *format;
  }
  // The extension test is case-sensitive and needs a name before the dot: "a.wav" gives wav, while
  // ".wav" alone (size 4) and "A.WAV" both fall through to csv.
  for (const char* extension : {"wav", "npy"})
    if (out.size() > 4 && out.ends_with(std::string(".") + extension)) return extension;
  return "csv";
}

// A WAV or .npy file of the samples, whole, through the atomic writer (or to standard output).
int ExportBinary(const ParsedOptions& o, const CTAMDoc& doc, const std::string& format,
                 const std::string& out) {
  // The whole binary file is built in memory as one string before anything is written, unlike the
  // chunked text path in RunExport.
  const std::span<const double> samples(doc.Samples(), doc.SampleCount());
  std::string bytes;
  if (format == "npy") {
    bytes = NpyFileBytes(samples);
  } else {
    // Without --wav-format the samples go out as float32 volts; s16 and s24 need a full scale to
    // turn volts into integer codes.
    WavSampleFormat sampleFormat = WavSampleFormat::F32;
    if (auto name = o.Value("--wav-format")) {
      if (*name == "s16") {
        sampleFormat = WavSampleFormat::S16;
      } else if (*name == "s24") {
        sampleFormat = WavSampleFormat::S24;
      } else if (*name != "f32") {
        throw UsageError("--wav-format is s16, s24 or f32");
      }
    }
    double fullScale = 10.0;
    if (auto text = o.Value("--full-scale")) {
      // Float samples carry volts directly, so a full scale given with f32 is a usage error rather
      // than ignored.
      if (sampleFormat == WavSampleFormat::F32)
        throw UsageError("--full-scale is for the integer formats s16 and s24");
      // !(fullScale > 0) is also true for NaN, and isfinite rejects infinity, so only a finite
      // positive value passes: "0" and "-1" are refused, and so is a NaN or inf that parses.
      if (!TextToReal(*text, fullScale) || !(fullScale > 0) || !std::isfinite(fullScale))
        throw UsageError("--full-scale is a positive number of volts");
    }
    WavExport wav = WavFileBytes(samples, doc.SamplingTime(), sampleFormat, fullScale);
    // The rate is 10^9 / sampling time in ns; when WavFileBytes reports that it rounded, as for
    // 3000 ns where the quotient is 333333.3 Hz, a note says so.
    if (wav.rateRounded)
      Note("the WAV rate is " + Int64ToText(wav.rate) + " Hz, 10^9 / " +
           Int64ToText(doc.SamplingTime()) + " ns rounded to a whole Hz");
    if (wav.clipped > 0)
      Note(Int64ToText(wav.clipped) + " samples are beyond the full scale and were clipped");
    // Non-finite samples are counted for every WAV format; only the integer formats add that they
    // were written as 0, since float32 keeps them as they are.
    if (wav.nonFinite > 0)
      Note(Int64ToText(wav.nonFinite) + " samples are nan or inf" +
           (sampleFormat == WavSampleFormat::F32 ? std::string() : "; they were written as 0"));
    bytes = std::move(wav.bytes);
  }
  // "-" sends the binary bytes straight to standard output, with no atomic writer involved.
  if (out == "-") {
    Print(bytes);
    return kExitOk;
  }
  AtomicFileWriter writer(out);
  // Open, Write and Commit short-circuit, so the first one to fail skips the rest, and every one
  // of these failures gives the same refusal.
  if (!(writer.Open() && writer.Write(bytes.data(), bytes.size()) && writer.Commit()))
    return Refuse("cannot write " + out);
  return kExitOk;
}

int RunExport(const ParsedOptions& o) {
  const std::string path = o.Positionals()[0];
  const std::string out = o.Positionals()[1];
  const std::string format = ExportFormatOf(o, out);
  // Option conflicts are refused before the source file is opened, so a misused flag never costs a
  // load.
  if (format != "csv" && o.Has("--with-time")) throw UsageError("--with-time is for csv");
  if (format != "wav" && (o.Has("--wav-format") || o.Has("--full-scale")))
    throw UsageError("--wav-format and --full-scale are for wav");
  ToolFile source(path);
  const FileResult& loaded = source.Loaded();
  WaveformSession& file = source.Session();
  // A failed load is refused with the loader's message; a load that succeeds with a notice goes on
  // after the note.
  if (!loaded.ok) return Refuse(path + ": " + loaded.message);
  if (!loaded.notice.empty()) Note(path + ": " + loaded.notice);
  const CTAMDoc& doc = file.Doc();
  if (format != "csv") return ExportBinary(o, doc, format, out);
  const bool withTime = o.Has("--with-time");

  // The writer is built even for "-" but opened only for a real file; flush and Commit use it only
  // then.
  const bool toStdout = out == "-";
  AtomicFileWriter writer(out);
  if (!toStdout && !writer.Open()) return Refuse("cannot write " + out);
  // One buffer, each value written straight into it by to_chars and the buffer handed on
  // whenever it is nearly full: no string per value.
  std::vector<char> chunk(kChunkBytes + kLineBytes);
  char* end = chunk.data();
  int64_t nonFinite = 0;
  bool ok = true;
  // flush hands on the bytes between chunk.data() and end, then resets end; once a Write fails, ok
  // stays false and the && skips every later Write.
  const auto flush = [&] {
    const std::size_t size = static_cast<std::size_t>(end - chunk.data());
    if (toStdout) {
      Print(std::string(chunk.data(), size));
    } else {
      ok = ok && writer.Write(chunk.data(), size);
    }
    end = chunk.data();
  };
  std::string seconds;
  const double* samples = doc.Samples();
  // Each line is "value\n" or, with --with-time, "seconds,value\n"; the seconds string is refilled
  // in place for each sample.
  for (uint32_t i = 0; i < doc.SampleCount(); ++i) {
    const double v = samples[i];
    if (!std::isfinite(v)) ++nonFinite;
    if (withTime) {
      // int64_t{i} widens the index before the multiply, so index times sampling time (ns) is
      // formed in 64 bits: sample 3 at 1000 ns is 3000 ns, then written in seconds.
      TimeToTextInUnit(int64_t{i} * doc.SamplingTime(), TimeUnit::kSeconds, seconds);
      end = std::copy(seconds.begin(), seconds.end(), end);
      *end++ = ',';
    }
    // to_chars gets kNumberBytes of room, more than the shortest form of any double needs, and its
    // ptr becomes the new end; without a precision argument it writes the shortest text that reads
    // back as the same double.
    end = std::to_chars(end, end + kNumberBytes, v).ptr;
    *end++ = '\n';
    // The check runs after the whole line is in, so a chunk can pass kChunkBytes by up to one line
    // before it is flushed.
    if (end - chunk.data() >= static_cast<std::ptrdiff_t>(kChunkBytes)) flush();
  }
  flush();
  // ok carries any failed Write into the same refusal as a failed Commit.
  if (!toStdout && !(ok && writer.Commit())) return Refuse("cannot write " + out);
  if (nonFinite > 0)
    Note(Int64ToText(nonFinite) + " samples are nan or inf; the import refuses them");
  return kExitOk;
}

// "WxH" in plain digits.
bool ParseSize(const std::string& text, int& width, int& height) {
  // The first x or X splits the text: "1022x600" gives width 1022 and height 600, while "x600",
  // "1022x", "10x20x30", " 10x20" and "+10x20" all fail on an empty or non-digit side.
  const std::size_t x = text.find_first_of("xX");
  if (x == std::string::npos) return false;
  const auto number = [](std::string_view digits, int& value) {
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos)
      return false;
    // from_chars also fails on a number too large for int, such as 99999999999, so such a size
    // returns false.
    const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return r.ec == std::errc() && r.ptr == digits.data() + digits.size();
  };
  const std::string_view all(text);
  return number(all.substr(0, x), width) && number(all.substr(x + 1), height);
}

int RunRender(const ParsedOptions& o) {
  const std::string path = o.Positionals()[0];
  const std::string out = o.Positionals()[1];
  // The name is checked before the source loads; PictureNameThroughPart either fails with its own
  // error text or reports through known whether the extension names a picture format.
  RequireWritableName(out);
  std::string error;
  bool known = false;
  if (!PictureNameThroughPart(out, known, error)) return Refuse(error);
  if (!known) throw UsageError("the picture's name ends in .png, .svg or .pdf");
  int width = kFreshViewWidth;
  int height = kFreshViewHeight;
  if (auto size = o.Value("--size")) {
    if (!ParseSize(*size, width, height)) throw UsageError("--size is WIDTHxHEIGHT, e.g. 1022x600");
    // Bounds are checked only for a given --size; a size out of range is a refusal, while a
    // malformed one is a usage error.
    if (width < 320 || height < 200 || width > 4000 || height > 4000)
      return Refuse("the view is drawn from 320x200 up to 4000x4000 pixels");
  }
  ToolFile source(path);
  const FileResult& loaded = source.Loaded();
  WaveformSession& file = source.Session();
  if (!loaded.ok) return Refuse(path + ": " + loaded.message);
  if (!loaded.notice.empty()) Note(path + ": " + loaded.notice);
  // A file of another layout kind opens with a reset view, at the size drawn.
  const ViewState* state = file.OwnLayout() ? &file.View() : nullptr;
  if (!RenderThroughPart(file.Doc(), state, width, height, out, error)) return Refuse(error);
  return kExitOk;
}

}  // namespace

// Each entry gives the name, synopsis, summary, help text, options, two counts and the function
// run for the command.
std::vector<ToolCommand> ExportRenderCommands() {
  return {
      {"export",
       "FILE.zel OUT.csv|OUT.wav|OUT.npy [--format csv|wav|npy] [--with-time] "
       "[--wav-format s16|s24|f32] [--full-scale V]",
       "write the samples as text, one value per line, or as a WAV or NumPy file",
       "Writes every sample in volts, one per line, as the shortest decimal that reads back\n"
       "as the same double, so that 'zeltool import' reads the file back exactly. With\n"
       "--with-time each line is 'time,value' with the time in seconds (exact decimals);\n"
       "'zeltool import --column 2 --time-column 1' reads it back with its sampling time.\n"
       "OUT.csv '-' writes to standard output. NaN and infinite samples are written as nan,\n"
       "inf and -inf (a note counts them; the import refuses such files).\n"
       "--format (else the name's .wav or .npy) writes a binary file instead: npy a 1-D\n"
       "little-endian float64 array of volts; wav one channel at 10^9 / sampling time (ns)\n"
       "Hz, rounded to a whole Hz with a note, of float32 volts or, with --wav-format s16 or\n"
       "s24, of volts / --full-scale times the largest code, rounded and clipped.",
       {{"--with-time", "", "put the sample's time in seconds before each value"},
        {"--format", "F", "csv, wav or npy (default: from OUT's extension, else csv)"},
        {"--wav-format", "S", "f32 (default), s16 or s24 samples in a WAV file"},
        {"--full-scale", "V", "the volts of the largest integer code (default 10)"}},
       2,
       2,
       RunExport},
      {"render",
       "FILE.zel OUT.png|OUT.svg|OUT.pdf [--size WxH]",
       "draw the waveform view as the window shows the file, into a PNG, SVG or PDF",
       "Draws the waveform through the view's own drawing code, as the main window shows the\n"
       "file right after opening it: the file's cursor, time mark, zoom and shown window,\n"
       "the highlighted output range. The output name's extension picks the format: .png\n"
       "holds the view's pixels, .svg and .pdf the same drawing as shapes and text (one PDF\n"
       "page the size of the view at 96 dpi). Runs on Qt's offscreen platform\n"
       "(QT_QPA_PLATFORM is set to offscreen when unset), so no display is needed.",
       {{"--size", "WxH", "client area in pixels, default 1022x600 (320x200 ... 4000x4000)"}},
       2,
       2,
       RunRender},
  };
}

}  // namespace zel
