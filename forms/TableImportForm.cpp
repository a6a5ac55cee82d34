/*
 * Loads one column of a table, array, raw or WAV file, or of bytes handed in, into values_. It
 * keeps what a window needs to choose the format: a head of the text for detection and preview, a
 * column count, a status line and notes. Open, OpenRaw and OpenBytes reset the per-source state,
 * classify the source, and end in OpenArray, OpenText or, for WAV, a sound probe; each path then
 * calls Read. Every setter changes format_, recounting columns for the delimiter and skipped
 * lines, and reads again, so loaded_, count_ and status_ follow the last choice. values_ is
 * allocated at MaxSamples on the first open and reused after that.
 */
#include "forms/TableImportForm.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <new>

#include "import/ExternalDataFile.h"
#include "import/TableText.h"
#include "model/CTAMDoc.h"
#include "model/NumericText.h"

namespace zel {
namespace {

// Detection and the preview look at no more of a file than this.
constexpr std::size_t kHeadBytes = 1 << 20;

// TimeToText picks the unit, so the status shows a sampling time in a unit that suits its size.
std::string TimeWithUnit(int64_t time) {
  const TimeText text = TimeToText(time);
  std::string unit;
  TimeUnitText(text.unit, unit);
  return text.text + " " + unit;
}

// Reads up to `size` more bytes onto the end of head; false on an error, complete at the end.
bool ReadMore(int fd, std::string& head, std::size_t size, bool& complete) {
  // Only the pages the file fills are touched: a short file costs no 1 MiB of zeros.
  const auto buffer = std::make_unique_for_overwrite<char[]>(size);
  std::size_t got = 0;
  // read may return fewer bytes than asked, so the loop goes on until size bytes have arrived or
  // the file ends.
  while (got < size) {
    const ssize_t n = ::read(fd, buffer.get() + got, size - got);
    // An interrupted call is retried instead of being treated as an error.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    // Zero bytes means end of file: complete is set, and what arrived so far is still appended.
    if (n == 0) {
      complete = true;
      break;
    }
    got += static_cast<std::size_t>(n);
  }
  // Only the bytes actually read are appended, so head never takes unfilled buffer contents.
  head.append(buffer.get(), got);
  return true;
}

// The first kHeadBytes of the file, and on from there until its first line ends: detection
// needs one whole line at least, however long. False when it cannot be opened or read.
bool ReadHead(const std::string& path, std::string& head, bool& complete, std::string& message) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    message = "ファイルオープンエラーです。";
    return false;
  }
  // complete starts false and is set only when a read meets end of file.
  head.clear();
  complete = false;
  bool ok = ReadMore(fd, head, kHeadBytes, complete);
  // A first line longer than 1 MiB pulls in further 1 MiB chunks until a CR or LF shows up or the
  // file ends.
  while (ok && !complete && head.find_first_of("\r\n") == std::string::npos)
    ok = ReadMore(fd, head, kHeadBytes, complete);
  // One more byte tells whether the file ended exactly at the head's end; that byte is dropped,
  // and complete then says the head is the whole file.
  if (ok && !complete) {
    char probe;
    ssize_t n;
    do n = ::read(fd, &probe, 1);
    while (n < 0 && errno == EINTR);
    ok = n >= 0;
    complete = n == 0;
  }
  ::close(fd);
  // A failure in the head reads or in the probe gives the read message; the descriptor was already
  // closed on both paths.
  if (!ok) message = "ファイル読み込みエラーです。";
  return ok;
}

}  // namespace

TableImportForm::TableImportForm() = default;

// Clears the previous source's state; values_ keeps its allocation, and the read results are
// cleared by Read rather than here.
void TableImportForm::Reset(const std::string& path) {
  path_ = path;
  sound_ = false;
  soundInfo_ = {};
  message_.clear();
  columnCount_ = 0;
  decimalCommaLikely_ = false;
  loaded_ = false;
  count_ = 0;
  text_.clear();
  inMemory_ = false;
  array_ = ArrayFile{};
  arrayName_.clear();
  format_ = TableFormat{};
}

bool TableImportForm::Open(const std::string& path, const TableHints& hints) {
  Reset(path);
  // The MaxSamples buffer is allocated only when it is still empty; a failed allocation ends the
  // open with the memory message.
  if (values_.empty()) {
    try {
      values_.Reset(MaxSamples);
    } catch (const std::bad_alloc&) {
      message_ = "外部波形読込みのためのメモリが確保できませんでした";
      return false;
    }
  }
  if (!ReadHead(path, head_, headComplete_, message_)) return false;
  // Array files are tried before WAV and text; every kind but MATLAB is read whole into bytes,
  // while a MATLAB file gets no bytes, only path_.
  if (const ArrayFileKind kind = DetectArrayFile(head_); kind != ArrayFileKind::None) {
    std::string bytes;
    if (kind != ArrayFileKind::Mat && !ReadWholeFile(path, bytes, message_)) return false;
    return OpenArray(kind, std::move(bytes), RawSampleType::F64le);
  }
  if (LooksLikeWav(head_)) {
    sound_ = true;
    // A WAV file needs no text head; its channels stand for columns, and ProbeSoundFile is given
    // kPreviewLines for the preview.
    head_.clear();
    soundInfo_ = ProbeSoundFile(path, kPreviewLines);
    if (!soundInfo_.ok) {
      message_ = soundInfo_.message;
      return false;
    }
    columnCount_ = soundInfo_.channels;
    format_.column = 1;
    Read();
    return true;
  }
  return OpenText(hints);
}

bool TableImportForm::OpenRaw(const std::string& path, RawSampleType type) {
  std::string bytes;
  Reset(path);
  if (values_.empty()) values_.Reset(MaxSamples);
  if (!ReadWholeFile(path, bytes, message_)) return false;
  return OpenArray(ArrayFileKind::Raw, std::move(bytes), type);
}

bool TableImportForm::OpenBytes(const std::string& name, std::string bytes, const TableHints& hints,
                                const RawSampleType* raw) {
  Reset(name);
  if (values_.empty()) values_.Reset(MaxSamples);
  if (raw) return OpenArray(ArrayFileKind::Raw, std::move(bytes), *raw);
  const ArrayFileKind kind = DetectArrayFile(bytes);
  // MATLAB and WAV images are refused as bytes; they are taken only from a named file.
  if (kind == ArrayFileKind::Mat || LooksLikeWav(bytes)) {
    message_ = "MATLAB ファイルと WAV ファイルはファイルとして指定してください。";
    return false;
  }
  if (kind != ArrayFileKind::None) return OpenArray(kind, std::move(bytes), RawSampleType::F64le);
  text_ = std::move(bytes);
  inMemory_ = true;
  // The head is cut at kHeadBytes without being extended to the first line end as ReadHead does;
  // headComplete_ is true only when the whole text fits in it.
  head_ = text_.substr(0, kHeadBytes);
  headComplete_ = text_.size() <= kHeadBytes;
  return OpenText(hints);
}

bool TableImportForm::OpenArray(ArrayFileKind kind, std::string bytes, RawSampleType raw) {
  head_.clear();
  // On failure array_ is replaced by an empty one, so no half-opened array stays behind.
  if (!array_.Open(kind, path_, std::move(bytes), raw)) {
    message_ = array_.Message();
    array_ = ArrayFile{};
    return false;
  }
  // The first array and its first column are shown until others are picked.
  arrayName_ = array_.Arrays().front().name;
  columnCount_ = static_cast<uint32_t>(array_.Arrays().front().columns);
  format_.column = 1;
  Read();
  return true;
}

bool TableImportForm::OpenText(const TableHints& hints) {
  // Detection sees only the head and whether it is the whole file, steered by the hints. The open
  // succeeds from here even when reading fails; that failure shows in status_.
  const TableDetection d = DetectTableFormat(head_, headComplete_, hints);
  format_ = d.format;
  decimalCommaLikely_ = d.decimalCommaLikely;
  CountColumns();
  Read();
  return true;
}

void TableImportForm::CountColumns() {
  columnCount_ = 0;
  // For an array the count comes from the chosen array, and is 0 when no array of that name
  // exists.
  if (IsArray()) {
    if (const ArrayEntry* a = array_.Find(arrayName_))
      columnCount_ = static_cast<uint32_t>(a->columns);
    return;
  }
  // A byte-order mark is skipped before splitting. The first non-blank line after the skipped ones
  // sets the count: two skipped lines, a blank line, then 0,1.5 with a comma delimiter gives 2.
  // The count is 0 when the head has no such line.
  const std::vector<std::string_view> lines =
      SplitLines(std::string_view(head_).substr(ByteOrderMarkLength(head_)), headComplete_);
  for (std::size_t i = format_.skipLines; i < lines.size(); ++i) {
    if (IsBlankLine(lines[i])) continue;
    columnCount_ = static_cast<uint32_t>(SplitFields(lines[i], format_.delimiter).size());
    break;
  }
}

std::vector<std::string> TableImportForm::ColumnLabels() const {
  std::vector<std::string> names;
  // Names come from the last skipped line, decoded in the chosen encoding; WAV files have none.
  // With one skipped line time,volt the labels read 1: time and 2: volt, and a column without a
  // name keeps just its number.
  if (!sound_ && format_.skipLines > 0) {
    const std::vector<std::string_view> lines =
        SplitLines(std::string_view(head_).substr(ByteOrderMarkLength(head_)), headComplete_);
    if (format_.skipLines <= lines.size()) {
      for (std::string_view field : SplitFields(lines[format_.skipLines - 1], format_.delimiter))
        names.push_back(TextToUtf8(field, format_.encoding));
    }
  }
  std::vector<std::string> labels;
  for (uint32_t k = 1; k <= columnCount_; ++k) {
    std::string label = CountToText(k);
    if (k <= names.size() && !names[k - 1].empty()) label += ": " + names[k - 1];
    labels.push_back(label);
  }
  return labels;
}

void TableImportForm::SetSkipLines(uint32_t lines) {
  format_.skipLines = lines;
  // The skipped lines and the delimiter change which line and fields are counted, so these two
  // setters recount before reading; the others only read again.
  CountColumns();
  Read();
}

void TableImportForm::SetDelimiter(TableDelimiter delimiter) {
  format_.delimiter = delimiter;
  CountColumns();
  Read();
}

void TableImportForm::SetDecimalComma(bool decimalComma) {
  format_.decimalComma = decimalComma;
  Read();
}

void TableImportForm::SetEncoding(TableEncoding encoding) {
  format_.encoding = encoding;
  Read();
}

void TableImportForm::SetColumn(uint32_t column) {
  format_.column = column;
  Read();
}

void TableImportForm::SetTimeColumn(uint32_t column) {
  format_.timeColumn = column;
  Read();
}

void TableImportForm::SetColumns(uint32_t column, uint32_t timeColumn) {
  format_.column = column;
  format_.timeColumn = timeColumn;
  Read();
}

void TableImportForm::SetArray(const std::string& name) {
  arrayName_ = name;
  // A newly chosen array starts again at its first column.
  format_.column = 1;
  CountColumns();
  Read();
}

std::vector<TableImportForm::PreviewRow> TableImportForm::Preview() const {
  std::vector<PreviewRow> rows;
  if (IsArray()) {
    // Each column of the chosen array read apart: a few columns of a few rows.
    constexpr uint32_t kPreviewColumns = 16;
    std::vector<std::vector<double>> columns;
    // At most 16 columns, each holding up to kPreviewLines values; a failed read gives an empty
    // column.
    for (uint32_t c = 1; c <= std::min(columnCount_, kPreviewColumns); ++c) {
      std::vector<double> v(kPreviewLines);
      const ArrayReadResult r = array_.Read(arrayName_, c, v);
      v.resize(r.loaded ? r.count : 0);
      columns.push_back(std::move(v));
    }
    // The row count follows the first column; shorter columns get empty cells.
    for (std::size_t i = 0; !columns.empty() && i < columns[0].size(); ++i) {
      PreviewRow row;
      row.line = i + 1;
      for (const std::vector<double>& column : columns)
        row.cells.push_back(i < column.size() ? ShortestDecimal(column[i]) : std::string());
      rows.push_back(std::move(row));
    }
    return rows;
  }
  if (sound_) {
    // The preview values are interleaved by frame: with 2 channels, values 0 and 1 form row 1 and
    // values 2 and 3 form row 2. Treating zero channels as one keeps the loop from running
    // forever.
    const uint32_t channels = std::max<uint32_t>(soundInfo_.channels, 1);
    for (std::size_t f = 0; f * channels < soundInfo_.preview.size(); ++f) {
      PreviewRow row;
      row.line = f + 1;
      for (uint32_t c = 0; c < channels; ++c)
        row.cells.push_back(ShortestDecimal(soundInfo_.preview[f * channels + c]));
      rows.push_back(std::move(row));
    }
    return rows;
  }
  const std::vector<std::string_view> lines =
      SplitLines(std::string_view(head_).substr(ByteOrderMarkLength(head_)), headComplete_);
  // The text preview shows the raw lines of the head, skipped ones flagged, before any number is
  // parsed.
  for (std::size_t i = 0; i < lines.size() && i < static_cast<std::size_t>(kPreviewLines); ++i) {
    PreviewRow row;
    row.line = i + 1;
    row.skipped = i < format_.skipLines;
    for (std::string_view field : SplitFields(lines[i], format_.delimiter))
      row.cells.push_back(TextToUtf8(field, format_.encoding));
    rows.push_back(std::move(row));
  }
  return rows;
}

void TableImportForm::Read() {
  // Every result is cleared first, so a failed or different read leaves no count or sampling time
  // from the one before.
  loaded_ = false;
  truncated_ = false;
  count_ = 0;
  samplingTime_ = 0;
  samplingRounded_ = false;
  stepSeconds_ = 0.0;
  problem_ = {};
  if (IsArray()) {
    ReadArray();
    return;
  }
  if (sound_) {
    // For WAV, format_.column is the channel.
    const SoundReadResult r = ReadSoundChannel(path_, format_.column, values_);
    loaded_ = r.loaded;
    count_ = r.count;
    truncated_ = r.truncated;
    samplingTime_ = r.samplingTime;
    samplingRounded_ = r.samplingRounded;
    status_ = r.loaded ? CountToText(count_) + " 個の値（チャンネル " +
                             CountToText(format_.column) + "、" + Int64ToText(r.sampleRate) +
                             " Hz、ｻﾝﾌﾟﾘﾝｸﾞ " + TimeWithUnit(samplingTime_) + "）"
                       : r.message;
    return;
  }
  const TableReadResult r =
      inMemory_ ? ReadTableText(text_, format_, values_) : ReadTableFile(path_, format_, values_);
  loaded_ = r.loaded;
  count_ = r.count;
  truncated_ = r.truncated;
  samplingTime_ = r.samplingTime;
  samplingRounded_ = r.samplingRounded;
  stepSeconds_ = r.stepSeconds;
  problem_ = r.problem;
  if (!loaded_) {
    status_ = TableProblemText(problem_);
    return;
  }
  status_ = CountToText(count_) + " 個の値（" + CountToText(format_.column) + " 列目";
  // The time column is named only when one is chosen and it gave a sampling time.
  if (format_.timeColumn > 0 && samplingTime_ > 0)
    status_ += "、時間は " + CountToText(format_.timeColumn) + " 列目から ｻﾝﾌﾟﾘﾝｸﾞ " +
               TimeWithUnit(samplingTime_);
  status_ += "）";
}

void TableImportForm::ReadArray() {
  const ArrayReadResult r = array_.Read(arrayName_, format_.column, values_);
  loaded_ = r.loaded;
  count_ = r.count;
  truncated_ = r.truncated;
  if (!loaded_) {
    status_ = r.message;
    return;
  }
  status_ = CountToText(count_) + " 個の値（";
  // An empty array name is left out of the status.
  if (!arrayName_.empty()) status_ += arrayName_ + "、";
  status_ += CountToText(format_.column) + " 列目）";
}

std::vector<FormMessage> TableImportForm::Notes() const {
  std::vector<FormMessage> notes;
  // Notes follow a successful read only; array reads never set samplingRounded_, so they can give
  // only the truncation note.
  if (!loaded_) return notes;
  if (truncated_) notes.push_back({std::string(kExternalMessageTooManyValues), false});
  if (samplingRounded_) {
    // The rounding's source is the WAV sample rate or, for a table, the time step in seconds;
    // 44100 Hz, for example, is about 22675.7 ns, not a whole number of ns.
    const std::string source = sound_ ? Int64ToText(soundInfo_.sampleRate) + " Hz"
                                      : "時間の間隔 " + ShortestDecimal(stepSeconds_) + " S";
    notes.push_back({"サンプリング時間を 1 nS 単位に丸めました。\n\n" + source + "　→　" +
                         Int64ToText(samplingTime_) + " nS",
                     false});
  }
  return notes;
}

}  // namespace zel
