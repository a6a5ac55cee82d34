// Import of text tables and WAV files: the table import step driven by options.
#include "tool/TableData.h"

#include "forms/ExternalForm.h"
#include "forms/TableImportForm.h"
#include "model/NumericText.h"
#include "tool/EditSession.h"
#include "tool/ToolCommand.h"

namespace zel {
namespace {

const char* const kTextOptions[] = {"--skip-lines", "--delimiter", "--decimal-comma", "--column",
                                    "--time-column"};

// A column or line count given as plain digits; columns count from 1.
uint32_t CountOption(const ParsedOptions& o, const std::string& name, uint32_t smallest) {
  uint32_t value = 0;
  if (!TextToCount(*o.Value(name), value) || value < smallest)
    throw UsageError(name + " is a whole number" + (smallest > 0 ? " from 1" : ""));
  return value;
}

// What detection would have chosen where the command line chose otherwise: a hint for a
// refusal.
std::string Suggestions(const std::string& path, const TableFormat& used) {
  TableImportForm detected;
  if (!detected.Open(path)) return {};
  const TableFormat& d = detected.Format();
  std::string hints;
  const auto add = [&hints](const std::string& hint) {
    hints += (hints.empty() ? "" : ", ") + hint;
  };
  if (d.skipLines != used.skipLines) add("--skip-lines " + CountToText(d.skipLines));
  if (d.delimiter != used.delimiter) add("--delimiter " + std::string(DelimiterName(d.delimiter)));
  if (d.decimalComma && !used.decimalComma) add("--decimal-comma");
  return hints.empty() ? hints : "the file looks like " + hints;
}

bool LoadSound(const ParsedOptions& o, const std::string& path, TableImportForm& table) {
  for (const char* name : kTextOptions)
    if (o.Has(name))
      throw UsageError(std::string(name) + " is for text tables; a WAV file takes --channel");
  const uint32_t channels = table.ColumnCount();
  if (channels > 1 && !o.Has("--channel")) {
    Refuse(path + ": the file has " + CountToText(channels) +
           " channels; choose one with --channel K");
    return false;
  }
  table.SetColumn(o.Has("--channel") ? CountOption(o, "--channel", 1) : 1);
  return true;
}

bool LoadText(const ParsedOptions& o, const std::string& path, TableImportForm& table) {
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
  if (fields >= 2 && !o.Has("--column")) {
    Refuse(path + ": the lines have " + CountToText(fields) + " fields (" +
           std::string(DelimiterName(table.Format().delimiter)) +
           "-separated); choose the values with --column K (and the times with --time-column K)");
    return false;
  }
  TableFormat format = table.Format();
  format.column = o.Has("--column") ? CountOption(o, "--column", 1) : 1;
  format.timeColumn = o.Has("--time-column") ? CountOption(o, "--time-column", 1) : 0;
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
  };
}

bool HasTableDataOption(const ParsedOptions& o) {
  for (const char* name : kTextOptions)
    if (o.Has(name)) return true;
  return o.Has("--channel");
}

bool LoadTableData(const ParsedOptions& o, const std::string& path, ExternalForm& form) {
  TableHints hints;
  hints.skipLines = o.Has("--skip-lines") ? CountOption(o, "--skip-lines", 0) : 0;
  if (auto name = o.Value("--delimiter")) {
    TableDelimiter delimiter;
    if (!DelimiterFromName(*name, delimiter))
      throw UsageError("--delimiter is comma, tab, semicolon or space");
    hints.delimiter = delimiter;
  }
  hints.decimalComma = o.Has("--decimal-comma");
  if (hints.decimalComma.value() && hints.delimiter == TableDelimiter::Comma)
    throw UsageError("--decimal-comma needs another --delimiter than comma");

  TableImportForm table;
  if (!table.Open(path, hints)) {
    Refuse(path + ": " + table.Message());
    return false;
  }
  if (!(table.IsSound() ? LoadSound(o, path, table) : LoadText(o, path, table))) return false;
  if (!table.Readable()) {
    Refuse(path + ": " + table.StatusText());
    if (!table.IsSound()) {
      const std::string hint = Suggestions(path, table.Format());
      if (!hint.empty()) Note(hint);
    }
    return false;
  }
  ShowMessages(table.Notes());
  form.LoadValues(path, table.Values(), table.SamplingTime());
  return true;
}

}  // namespace zel
