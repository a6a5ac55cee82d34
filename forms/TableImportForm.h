#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/ZeroedSamples.h"
#include "forms/FormMessage.h"
#include "import/ArrayFile.h"
#include "import/SoundFile.h"
#include "import/TableDetect.h"
#include "import/TableReader.h"

namespace zel {

// The table import step without its window: opens a text table, a WAV file or an array file
// (.npy, .npz, .mat, raw samples), shows its
// first lines (or frames) as cells, proposes lines to skip, delimiter, decimal mark,
// encoding and columns, lets each be changed, and reads the chosen column (or channel) at
// every change, so that the first value it cannot read is named at once. What it read then
// goes to the external data conversion as that dialog's data.
class TableImportForm {
 public:
  // Lines (or frames) shown as cells.
  static constexpr int kPreviewLines = 200;

  TableImportForm();

  const char* Caption() const { return "表形式データの取り込み"; }

  // Opens a file: a WAV file by its header, any other as text. The hints fix what the user
  // has already chosen; detection proposes the rest. Then reads the proposed column.
  // False with the message (Message()) when the file cannot be opened or read.
  bool Open(const std::string& path, const TableHints& hints = {});
  // Raw samples of one type: the file has nothing else that would tell.
  bool OpenRaw(const std::string& path, RawSampleType type);
  // The same over bytes already read (standard input); `name` stands for the file in
  // messages. A .mat or WAV file needs a file to read from. raw: the bytes are raw samples.
  bool OpenBytes(const std::string& name, std::string bytes, const TableHints& hints = {},
                 const RawSampleType* raw = nullptr);

  const std::string& Path() const { return path_; }
  bool IsSound() const { return sound_; }
  // A .npy, .npz, .mat or raw file: the arrays to choose from, and the one chosen.
  bool IsArray() const { return array_.Kind() != ArrayFileKind::None; }
  ArrayFileKind ArrayKind() const { return array_.Kind(); }
  const std::vector<ArrayEntry>& Arrays() const { return array_.Arrays(); }
  const std::string& ArrayName() const { return arrayName_; }
  const TableFormat& Format() const { return format_; }
  // Fields of the first value line under the current delimiter (the channels of a sound
  // file): the columns there are to choose from.
  uint32_t ColumnCount() const { return columnCount_; }
  // Every line of numbers reads as one number with a decimal comma ("1,25").
  bool DecimalCommaLikely() const { return decimalCommaLikely_; }
  // "1", "2: CH1" …: a column's number and its header name, if the line before the values
  // has one.
  std::vector<std::string> ColumnLabels() const;

  // The changes a window or a command line makes; each reads the column again.
  void SetSkipLines(uint32_t lines);
  void SetDelimiter(TableDelimiter delimiter);
  void SetDecimalComma(bool decimalComma);
  void SetEncoding(TableEncoding encoding);
  // The value column, or the channel of a sound file (from 1).
  void SetColumn(uint32_t column);
  // 0 for none.
  void SetTimeColumn(uint32_t column);
  // Both at once, read once.
  void SetColumns(uint32_t column, uint32_t timeColumn);
  // The array of an array file by its name (its columns then count from 1 again).
  void SetArray(const std::string& name);

  // The first lines as shown: each line's cells (UTF-8), its number from 1, whether it is
  // skipped. A sound file gives one row per frame, a cell per channel.
  struct PreviewRow {
    uint64_t line = 0;
    bool skipped = false;
    std::vector<std::string> cells;
  };
  std::vector<PreviewRow> Preview() const;

  // The outcome of the last read.
  bool Readable() const { return loaded_; }
  const TableProblem& Problem() const { return problem_; }
  // What a window shows under the table: the count and sampling time read, or why not.
  const std::string& StatusText() const { return status_; }
  // The message of a failed open.
  const std::string& Message() const { return message_; }
  std::span<const double> Values() const { return {values_.data(), count_}; }
  // Time between two values in ns from the time column or the sound file's rate; 0 when
  // there is none.
  int64_t SamplingTime() const { return samplingTime_; }
  // What to show (OK only) when the values go on: more values than fit, a sampling time
  // rounded to whole nanoseconds.
  std::vector<FormMessage> Notes() const;

 private:
  void Reset(const std::string& path);
  bool OpenArray(ArrayFileKind kind, std::string bytes, RawSampleType raw);
  bool OpenText(const TableHints& hints);
  void CountColumns();
  void Read();
  void ReadArray();

  std::string path_;
  bool sound_ = false;
  SoundFileInfo soundInfo_;
  std::string head_;  // the file's first bytes
  bool headComplete_ = false;
  std::string text_;  // the whole table when it came as bytes
  bool inMemory_ = false;
  ArrayFile array_;
  std::string arrayName_;
  TableFormat format_;
  uint32_t columnCount_ = 0;
  bool decimalCommaLikely_ = false;
  ZeroedSamples values_;
  uint32_t count_ = 0;
  bool loaded_ = false;
  bool truncated_ = false;
  int64_t samplingTime_ = 0;
  bool samplingRounded_ = false;
  double stepSeconds_ = 0.0;
  TableProblem problem_;
  std::string status_;
  std::string message_;
};

}  // namespace zel
