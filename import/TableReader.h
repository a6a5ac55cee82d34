#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "import/TableFormat.h"

namespace zel {

// Why a table could not be read, and where: lines and columns count from 1, as an editor
// shows them; the token is the field as written (in UTF-8).
struct TableProblem {
  enum class Kind {
    None,
    OpenFailed,
    ReadFailed,
    NotANumber,       // the field at line/column is not a number
    MissingField,     // the line has no field at that column
    NoData,           // no line after the skipped ones holds a value
    TimeNotRising,    // the time at line/column is not above the one before
    TimeNotConstant,  // the time at line/column is off the constant step; expected is where it
                      // belongs
    TimeStepTooSmall  // the times are less than 1 ns apart
  };
  Kind kind = Kind::None;
  uint64_t line = 0;
  uint32_t column = 0;
  std::string token;
  double expected = 0.0;
};

// What reading a column gave. loaded: values[0 .. count-1] hold it; truncated: the table
// held more values than fit (the first ones are loaded). With a time column of two or more
// values: stepSeconds is the mean step and samplingTime that step in whole nanoseconds
// (samplingRounded when the rounding changed it).
struct TableReadResult {
  bool loaded = false;
  TableProblem problem;
  uint32_t count = 0;
  bool truncated = false;
  double stepSeconds = 0.0;
  int64_t samplingTime = 0;
  bool samplingRounded = false;
};

// Reads one column of a table, line by line: the first format.skipLines lines (and a
// byte-order mark) are passed over, blank lines are ignored, every other line must hold a
// number in the value column (and in the time column, if any). Times are in seconds and
// must rise by a constant step, to within the digits they are written with.
class TableColumnReader {
 public:
  TableColumnReader(const TableFormat& format, std::span<double> values);
  // Reads the table again only to find the time of index timeToShow (counting from 0) that
  // a message of the first reading shows: its line and field go into the problem.
  TableColumnReader(const TableFormat& format, std::span<double> values, std::size_t timeToShow);

  // One line without its end. False once nothing more is needed (a problem, or the values
  // are full and another value line came).
  bool Line(std::string_view line);
  // Lines read where they lie, from p in bytes that run to end, the plain numbers converted
  // as the fields are found. Gives where it stopped: at end, or at the start of a line that
  // needs Line (one that Line would refuse, skip or stop at, or that may go on beyond end).
  const char* PlainLines(const char* p, const char* end);
  // The end of the table: checks the times and gives the result.
  TableReadResult Finish();
  // After Finish: the time whose line and field the result's message needs (the times keep
  // neither); the table is read again by a reader made for it, and ShowTime takes them over.
  std::optional<std::size_t> TimeToShow() const;
  static void ShowTime(TableReadResult& result, const TableColumnReader& again);

 private:
  bool Fail(TableProblem::Kind kind, uint32_t column, std::string_view token);
  void CheckTimes();

  TableFormat format_;
  std::span<double> values_;
  std::size_t timeToShow_;
  uint64_t line_ = 0;
  TableReadResult result_;
  bool done_ = false;
  std::vector<double> times_;
  std::vector<int16_t> timeDigits_;  // the power of ten of each time's last written digit
  std::optional<std::size_t> problemTime_;
};

// Reads one column of a table from a text file through a 1 MiB buffer.
TableReadResult ReadTableFile(const std::filesystem::path& path, const TableFormat& format,
                              std::span<double> values);
// The same over text already in memory.
TableReadResult ReadTableText(std::string_view text, const TableFormat& format,
                              std::span<double> values);

// A sampling time in whole nanoseconds from seconds; `rounded` when that changed it.
int64_t SecondsToSamplingTime(double seconds, bool& rounded);

// The text a window shows for a problem: the invalid-data message with the place.
std::string TableProblemText(const TableProblem& problem);

}  // namespace zel
