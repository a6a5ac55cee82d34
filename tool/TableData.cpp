// Import of text tables and WAV files: the table import step driven by options.
#include "tool/TableData.h"

#include <unistd.h>

#include <cerrno>

#include "forms/ExternalForm.h"
#include "forms/TableImportForm.h"
#include "model/NumericText.h"
#include "tool/EditSession.h"
#include "tool/ToolCommand.h"

namespace zel {
namespace {

// --column is listed here, but array files accept it too.
const char* const kTextOptions[] = {"--skip-lines", "--delimiter", "--decimal-comma", "--column",
                                    "--time-column"};

// A column or line count given as plain digits; columns count from 1.
uint32_t CountOption(const ParsedOptions& o, const std::string& name, uint32_t smallest) {
  uint32_t value = 0;
  // The value is dereferenced directly, so callers ask only for options that were given; a
  // smallest of 0 allows "0" for line counts.
  if (!TextToCount(*o.Value(name), value) || value < smallest)
    throw UsageError(name + " is a whole number" + (smallest > 0 ? " from 1" : ""));
  return value;
}

// What detection would have chosen where the command line chose otherwise: a hint for a
// refusal.
std::string Suggestions(const std::string& path, const TableFormat& used) {
  // A fresh form reopens the file with detection alone, so its format shows what detection would
  // choose.
  TableImportForm detected;
  if (!detected.Open(path)) return {};
  const TableFormat& d = detected.Format();
  std::string hints;
  const auto add = [&hints](const std::string& hint) {
    hints += (hints.empty() ? "" : ", ") + hint;
  };
  if (d.skipLines != used.skipLines) add("--skip-lines " + CountToText(d.skipLines));
  if (d.delimiter != used.delimiter) add("--delimiter " + std::string(DelimiterName(d.delimiter)));
  // A hint is given only when detection saw a decimal comma that the command left out, not the
  // reverse.
  if (d.decimalComma && !used.decimalComma) add("--decimal-comma");
  return hints.empty() ? hints : "the file looks like " + hints;
}

const char* const kArrayOptions[] = {"--array", "--variable", "--raw"};

// Standard input whole, for DATA "-".
bool ReadStandardInput(std::string& bytes) {
  char buffer[1 << 16];
  for (;;) {
    // Input is read in 64 KiB chunks until end of input, and a read interrupted by a signal is
    // retried.
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    bytes.append(buffer, static_cast<std::size_t>(n));
    // Checked after each append, so reading stops as soon as the total passes
    // ArrayFile::kMaxBytes.
    if (bytes.size() > ArrayFile::kMaxBytes) return false;
  }
}

std::string ArrayList(const TableImportForm& table) {
  std::string list;
  for (const ArrayEntry& a : table.Arrays()) list += (list.empty() ? "" : ", ") + a.name;
  return list;
}

bool LoadArray(const ParsedOptions& o, const std::string& path, TableImportForm& table) {
  // Text options other than --column are usage errors for arrays.
  for (const char* name : kTextOptions)
    if (o.Has(name) && std::string_view(name) != "--column")
      throw UsageError(std::string(name) + " is for text tables, not array files");
  if (o.Has("--channel")) throw UsageError("--channel is for WAV files; an array takes --column");
  const bool mat = table.ArrayKind() == ArrayFileKind::Mat;
  // A .mat file chooses with --variable and any other array kind with --array; each option used on
  // the wrong kind is a usage error.
  const char* chooser = mat ? "--variable" : "--array";
  if (o.Has("--variable") && !mat) throw UsageError("--variable is for .mat files");
  if (o.Has("--array") && table.ArrayKind() != ArrayFileKind::Npz)
    throw UsageError("--array is for .npz files");
  if (auto name = o.Value(chooser)) {
    bool found = false;
    // The name must match one of the file's entries exactly; otherwise the refusal lists them all.
    for (const ArrayEntry& a : table.Arrays()) found = found || a.name == *name;
    if (!found) {
      Refuse(path + ": no " + (mat ? "variable " : "array ") + *name + " (the file holds " +
             ArrayList(table) + ")");
      return false;
    }
    // SetArray is called only when the name differs from the array the form already chose.
    if (*name != table.ArrayName()) table.SetArray(*name);
  } else if (table.Arrays().size() > 1) {
    Refuse(path + ": the file holds " + ArrayList(table) + "; choose one with " + chooser +
           " NAME");
    return false;
  }
  const uint32_t columns = table.ColumnCount();
  // Several columns without --column are refused rather than guessed.
  if (columns > 1 && !o.Has("--column")) {
    Refuse(path + ": the array has " + CountToText(columns) +
           " columns; choose the values with --column K");
    return false;
  }
  if (o.Has("--column")) {
    const uint32_t column = CountOption(o, "--column", 1);
    if (column > columns) {
      // The message uses the singular for one column: "the array has 1 column, no column 3".
      Refuse(path + ": the array has " + CountToText(columns) + " column" +
             (columns == 1 ? "" : "s") + ", no column " + CountToText(column));
      return false;
    }
    if (column != table.Format().column) table.SetColumn(column);
  }
  return true;
}

bool LoadSound(const ParsedOptions& o, const std::string& path, TableImportForm& table) {
  // Of the table options, WAV files accept only --channel.
  for (const char* name : kArrayOptions)
    if (o.Has(name)) throw UsageError(std::string(name) + " is for array files, not WAV files");
  for (const char* name : kTextOptions)
    if (o.Has(name))
      throw UsageError(std::string(name) + " is for text tables; a WAV file takes --channel");
  const uint32_t channels = table.ColumnCount();
  if (channels > 1 && !o.Has("--channel")) {
    Refuse(path + ": the file has " + CountToText(channels) +
           " channels; choose one with --channel K");
    return false;
  }
  // Channel 1 is used unless --channel chooses another; SetColumn is called either way.
  table.SetColumn(o.Has("--channel") ? CountOption(o, "--channel", 1) : 1);
  return true;
}

bool LoadText(const ParsedOptions& o, const std::string& path, TableImportForm& table) {
  for (const char* name : kArrayOptions)
    if (o.Has(name))
      throw UsageError(std::string(name) + " is for .npz, .mat and raw files, not text tables");
  if (o.Has("--channel")) throw UsageError("--channel is for WAV files; a table takes --column");
  const uint32_t fields = table.ColumnCount();
  // "1,25" on every line is one number with a decimal comma far more often than two
  // integers: neither is guessed, and reading integers takes an explicit --delimiter.
  if (table.DecimalCommaLikely() && !o.Has("--decimal-comma") && !o.Has("--delimiter")) {
    Refuse(path +
           ": every line reads as one number with a decimal comma (1,25); give "
           "--decimal-comma, or --delimiter comma for two columns of integers");
    return false;
  }
  // Two or more fields need an explicit --column, even when --time-column is given.
  if (fields >= 2 && !o.Has("--column")) {
    Refuse(path + ": the lines have " + CountToText(fields) + " fields (" +
           std::string(DelimiterName(table.Format().delimiter)) +
           "-separated); choose the values with --column K (and the times with --time-column K)");
    return false;
  }
  TableFormat format = table.Format();
  format.column = o.Has("--column") ? CountOption(o, "--column", 1) : 1;
  // A time column of 0 means none, so it is read only when the option is given.
  format.timeColumn = o.Has("--time-column") ? CountOption(o, "--time-column", 1) : 0;
  // Only a given time column can equal the value column, since both count from 1 and 0 means none.
  if (format.timeColumn == format.column)
    throw UsageError("--column and --time-column name the same column");
  // The form has read the file once with what it detected; a second reading only when the
  // command line chose other columns.
  if (format.column != table.Format().column || format.timeColumn != table.Format().timeColumn)
    table.SetColumns(format.column, format.timeColumn);
  return true;
}

}  // namespace

std::vector<OptionSpec> TableDataOptions() {
  return {
      {"--skip-lines", "N", "lines of metadata and headers before the values (default 0)"},
      {"--delimiter", "D",
       "comma, tab, semicolon or space (runs of blanks) between fields (default: detected)"},
      {"--decimal-comma", "", "numbers are written with a decimal comma (1,5)"},
      {"--column", "K", "the column of the values, from 1 (needed when a line has several fields)"},
      {"--time-column", "K",
       "a column of times in seconds, from 1: they give the data's sampling time"},
      {"--channel", "K", "the channel of a WAV file, from 1 (needed with several channels)"},
      {"--array", "NAME", "the array of a .npz file (needed when it holds several)"},
      {"--variable", "NAME",
       "the variable of a .mat file, a struct's field as s.ch1 (needed with several)"},
      {"--raw", "TYPE", "DATA is raw samples: f32le, f64le, s16le or s32le (give --data-sampling)"},
  };
}

// True when any table-data option appears, so a caller can tell whether data options were used.
bool HasTableDataOption(const ParsedOptions& o) {
  for (const char* name : kTextOptions)
    if (o.Has(name)) return true;
  for (const char* name : kArrayOptions)
    if (o.Has(name)) return true;
  return o.Has("--channel");
}

bool LoadTableData(const ParsedOptions& o, const std::string& path, ExternalForm& form) {
  TableHints hints;
  // Skip lines default to 0; the delimiter stays unset unless it is given, leaving it to
  // detection.
  hints.skipLines = o.Has("--skip-lines") ? CountOption(o, "--skip-lines", 0) : 0;
  if (auto name = o.Value("--delimiter")) {
    TableDelimiter delimiter;
    if (!DelimiterFromName(*name, delimiter))
      throw UsageError("--delimiter is comma, tab, semicolon or space");
    hints.delimiter = delimiter;
  }
  // Always assigned, and false without the option, so value() on the next line always has a value.
  hints.decimalComma = o.Has("--decimal-comma");
  // A comma cannot be both the decimal mark and the delimiter; without any --delimiter this check
  // passes.
  if (hints.decimalComma.value() && hints.delimiter == TableDelimiter::Comma)
    throw UsageError("--decimal-comma needs another --delimiter than comma");

  // All option checks happen before any input is read, so a usage error does not consume standard
  // input.
  RawSampleType raw{};
  if (auto name = o.Value("--raw"))
    if (!RawSampleTypeFromName(*name, raw))
      throw UsageError("--raw is f32le, f64le, s16le or s32le");

  TableImportForm table;
  // DATA "-" reads standard input, and messages then say "standard input" instead of "-".
  const bool fromStdin = path == "-";
  const std::string shown = fromStdin ? "standard input" : path;
  bool opened = false;
  if (fromStdin) {
    std::string bytes;
    if (!ReadStandardInput(bytes)) {
      Refuse("cannot read standard input");
      return false;
    }
    // With --raw, the type pointer makes OpenBytes read raw samples; otherwise the hints apply.
    opened = table.OpenBytes(shown, std::move(bytes), hints, o.Has("--raw") ? &raw : nullptr);
  } else {
    // A file opened with --raw does not get the table hints.
    opened = o.Has("--raw") ? table.OpenRaw(path, raw) : table.Open(path, hints);
  }
  if (!opened) {
    Refuse(shown + ": " + table.Message());
    return false;
  }
  // The detected kind of file picks the loader, and each loader rejects options meant for other
  // kinds.
  const bool read = table.IsArray()   ? LoadArray(o, shown, table)
                    : table.IsSound() ? LoadSound(o, shown, table)
                                      : LoadText(o, shown, table);
  if (!read) return false;
  if (!table.Readable()) {
    Refuse(shown + ": " + table.StatusText());
    // Detection hints are given only for text tables read from a named file, because Suggestions
    // reopens the path.
    if (!table.IsSound() && !table.IsArray() && !fromStdin) {
      const std::string hint = Suggestions(path, table.Format());
      if (!hint.empty()) Note(hint);
    }
    return false;
  }
  ShowMessages(table.Notes());
  // The values reach the external form only after every check has passed.
  form.LoadValues(shown, table.Values(), table.SamplingTime());
  return true;
}

}  // namespace zel
