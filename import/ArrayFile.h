#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "import/ArrayEntry.h"

namespace zel {

// Files of numeric arrays rather than text: NumPy .npy and .npz, MATLAB .mat, and raw
// samples of one type with nothing around them.
enum class ArrayFileKind : uint8_t { None, Npy, Npz, Mat, Raw };
enum class RawSampleType : uint8_t { F32le, F64le, S16le, S32le };

inline constexpr RawSampleType kRawSampleTypes[] = {RawSampleType::F32le, RawSampleType::F64le,
                                                    RawSampleType::S16le, RawSampleType::S32le};

// "f32le", "f64le", "s16le", "s32le": the names the command line uses.
std::string_view RawSampleTypeName(RawSampleType type);
bool RawSampleTypeFromName(std::string_view name, RawSampleType& type);

// The kind by the file's first bytes; None for text, WAV and anything else.
ArrayFileKind DetectArrayFile(std::string_view head);

// What reading one column of one array gave; count values, the first ones when the array
// held more than fit (truncated).
struct ArrayReadResult {
  bool loaded = false;
  std::string message;
  uint32_t count = 0;
  bool truncated = false;
};

// An array file opened for import: the arrays it holds, and one column of one of them
// read at a time. Everything but a .mat file is read from memory (a file read whole, or
// standard input); libmatio reads a .mat file by its path.
class ArrayFile {
 public:
  // Largest file read into memory.
  static constexpr std::size_t kMaxBytes = std::size_t{1} << 30;

  // A .npy, .npz or raw file held in `bytes`; a .mat file at `path`. False with Message().
  bool Open(ArrayFileKind kind, const std::string& path, std::string bytes,
            RawSampleType raw = RawSampleType::F64le);

  ArrayFileKind Kind() const { return kind_; }
  const std::vector<ArrayEntry>& Arrays() const { return arrays_; }
  const std::string& Message() const { return message_; }
  // The array of that name; an empty name stands for the only one.
  const ArrayEntry* Find(const std::string& name) const;

  // Column `column` (from 1) of the array `name` into values.
  ArrayReadResult Read(const std::string& name, uint64_t column, std::span<double> values) const;

 private:
  ArrayFileKind kind_ = ArrayFileKind::None;
  std::string path_;
  std::string bytes_;
  RawSampleType raw_ = RawSampleType::F64le;
  std::vector<ArrayEntry> arrays_;
  std::string message_;
};

// The whole file into `bytes`, up to ArrayFile::kMaxBytes; false with the message for a
// window.
bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& message);

}  // namespace zel
