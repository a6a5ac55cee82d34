/*
 * Opens NumPy .npy and .npz, MATLAB .mat and raw sample files for import, and reads one column of
 * one array at a time. Open records the kind, keeps the bytes and lists each array with its rows,
 * columns and element type. Read finds the entry by name and decodes again on each call: from the
 * stored bytes, reopening the zip for .npz, or from the path for .mat. Raw files reuse the .npy
 * column decoder as a single column whose element comes from the raw type. ReadWholeFile supplies
 * the bytes, up to kMaxBytes, and the messages are for a window.
 */
#include "import/ArrayFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "import/MatFile.h"
#include "import/NpyArray.h"
#include "import/ZipArchive.h"

namespace zel {
namespace {

// RawSampleTypeName indexes this by the enum's value, so the order must stay F32le, F64le, S16le,
// S32le.
constexpr std::string_view kRawNames[] = {"f32le", "f64le", "s16le", "s32le"};

// The element each raw sample decodes as: a kind letter and a byte size, with the third field
// false in every case.
NpyElement RawElement(RawSampleType type) {
  switch (type) {
    case RawSampleType::F32le:
      return {'f', 4, false};
    case RawSampleType::F64le:
      return {'f', 8, false};
    case RawSampleType::S16le:
      return {'i', 2, false};
    case RawSampleType::S32le:
      return {'i', 4, false};
  }
  // Reached only for a value outside the four enumerators.
  return {};
}

// A .npz member holds one array named as the member without ".npy".
std::string ArrayNameOf(const std::string& member) {
  return member.ends_with(".npy") ? member.substr(0, member.size() - 4) : member;
}

ArrayReadResult ReadNpy(std::string_view bytes, uint64_t column, std::span<double> values) {
  ArrayReadResult r;
  NpyHeader h;
  if (!ParseNpyHeader(bytes, h, r.message)) return r;
  const uint64_t rows = NpyRows(h.shape), columns = NpyColumns(h.shape);
  // Columns count from 1, so column 0 or one past the last gives a message and loaded stays false.
  if (column < 1 || column > columns) {
    r.message = "配列に " + std::to_string(column) + " 列目がありません（" +
                std::to_string(columns) + " 列）。";
    return r;
  }
  r.count = static_cast<uint32_t>(DecodeNpyColumn(bytes.substr(h.dataOffset), h.element, rows,
                                                  columns, h.fortranOrder, column, values));
  // For example, 1000 rows read into 600 values give a truncated result.
  r.truncated = rows > values.size();
  r.loaded = true;
  return r;
}

std::string Listed(const std::vector<ArrayEntry>& arrays) {
  std::string list;
  for (const ArrayEntry& a : arrays) list += (list.empty() ? "" : ", ") + a.name;
  // The word shown when no arrays are listed.
  return list.empty() ? "なし" : list;
}

}  // namespace

std::string_view RawSampleTypeName(RawSampleType type) {
  // There is no range check, so type must be one of the four enumerators.
  return kRawNames[static_cast<std::size_t>(type)];
}

bool RawSampleTypeFromName(std::string_view name, RawSampleType& type) {
  for (RawSampleType t : kRawSampleTypes)
    if (RawSampleTypeName(t) == name) {
      type = t;
      return true;
    }
  return false;
}

ArrayFileKind DetectArrayFile(std::string_view head) {
  // Raw is never detected from the head; it is only ever chosen by the caller.
  if (LooksLikeNpy(head)) return ArrayFileKind::Npy;
  if (ZipArchive::LooksLikeZip(head)) return ArrayFileKind::Npz;
  if (LooksLikeMat(head)) return ArrayFileKind::Mat;
  return ArrayFileKind::None;
}

bool ArrayFile::Open(ArrayFileKind kind, const std::string& path, std::string bytes,
                     RawSampleType raw) {
  kind_ = kind;
  path_ = path;
  bytes_ = std::move(bytes);
  raw_ = raw;
  // Cleared first so that a failed Open leaves no arrays or message from an earlier file.
  arrays_.clear();
  message_.clear();
  switch (kind) {
    case ArrayFileKind::None:
      return false;
    case ArrayFileKind::Npy: {
      NpyHeader h;
      if (!ParseNpyHeader(bytes_, h, message_)) return false;
      // A .npy file holds one array, listed under the empty name.
      arrays_.push_back({"", NpyRows(h.shape), NpyColumns(h.shape), NpyElementName(h.element)});
      return true;
    }
    case ArrayFileKind::Npz: {
      ZipArchive zip;
      if (!zip.Open(bytes_)) {
        message_ = "NumPy の .npz ファイル（zip 形式）が読めません。";
        return false;
      }
      for (const ZipArchive::Member& m : zip.Members()) {
        std::string member;
        NpyHeader h;
        std::string why;
        // A member that is not .npy, or that fails to extract or parse, is skipped; only finding
        // no usable member at all is an error.
        if (!m.name.ends_with(".npy") || !zip.Extract(m, m.size, member) ||
            !ParseNpyHeader(member, h, why))
          continue;
        arrays_.push_back({ArrayNameOf(m.name), NpyRows(h.shape), NpyColumns(h.shape),
                           NpyElementName(h.element)});
      }
      if (arrays_.empty()) {
        message_ = "NumPy の .npz ファイルに取り込める配列がありません。";
        return false;
      }
      return true;
    }
    case ArrayFileKind::Mat:
      // A .mat file is listed from path_, not from the bytes.
      if (!ListMatVariables(path_, arrays_, message_)) return false;
      if (arrays_.empty()) {
        message_ = "MATLAB ファイルに取り込める数値の変数がありません。";
        return false;
      }
      return true;
    case ArrayFileKind::Raw: {
      const std::size_t size = RawElement(raw).size;
      // The length must be whole samples: 12 bytes of s32le give 3 rows, while 10 bytes are
      // rejected.
      if (bytes_.size() % size != 0) {
        message_ = "データの長さ " + std::to_string(bytes_.size()) + " バイトが " +
                   std::string(RawSampleTypeName(raw)) + " の " + std::to_string(size) +
                   " バイトの倍数ではありません。";
        return false;
      }
      arrays_.push_back({"", bytes_.size() / size, 1, std::string(RawSampleTypeName(raw))});
      return true;
    }
  }
  return false;
}

const ArrayEntry* ArrayFile::Find(const std::string& name) const {
  // An empty name returns the only array whatever its name; otherwise the names must match
  // exactly.
  if (name.empty() && arrays_.size() == 1) return &arrays_[0];
  for (const ArrayEntry& a : arrays_)
    if (a.name == name) return &a;
  return nullptr;
}

ArrayReadResult ArrayFile::Read(const std::string& name, uint64_t column,
                                std::span<double> values) const {
  ArrayReadResult r;
  const ArrayEntry* entry = Find(name);
  if (!entry) {
    r.message = (kind_ == ArrayFileKind::Mat ? "MATLAB ファイルに変数 " : "ファイルに配列 ") +
                name + " がありません（" + Listed(arrays_) + "）。";
    return r;
  }
  switch (kind_) {
    case ArrayFileKind::None:
      return r;
    case ArrayFileKind::Npy:
      return ReadNpy(bytes_, column, values);
    case ArrayFileKind::Npz: {
      ZipArchive zip;
      std::string member;
      // If the zip no longer opens or the member is missing, loaded is false and the message is
      // empty.
      if (!zip.Open(bytes_)) return r;
      for (const ZipArchive::Member& m : zip.Members())
        if (m.name == entry->name + ".npy") {
          if (!zip.Extract(m, m.size, member)) {
            r.message = "NumPy の .npz ファイルの配列 " + entry->name + " が読めません。";
            return r;
          }
          return ReadNpy(member, column, values);
        }
      return r;
    }
    case ArrayFileKind::Mat: {
      std::size_t count = 0;
      // ReadMatColumn fills count, truncated and the message through its out parameters.
      r.loaded = ReadMatColumn(path_, entry->name, column, values, count, r.truncated, r.message);
      r.count = static_cast<uint32_t>(count);
      return r;
    }
    case ArrayFileKind::Raw:
      r.count = static_cast<uint32_t>(
          DecodeNpyColumn(bytes_, RawElement(raw_), entry->rows, 1, false, 1, values));
      r.truncated = entry->rows > values.size();
      r.loaded = true;
      return r;
  }
  return r;
}

bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& message) {
  bytes.clear();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    message = "ファイルオープンエラーです。";
    return false;
  }
  // A regular file is read in one piece of its size (and a byte to see its end); a pipe in
  // pieces that double.
  struct stat st {};
  std::size_t room = 65536;
  // A regular file of 100 bytes gets a 101-byte buffer, so the read after the data returns 0
  // without another resize.
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) room = static_cast<std::size_t>(st.st_size) + 1;
  std::size_t got = 0;
  while (true) {
    // The buffer grows only when full: a pipe starts at 65536 bytes, then 131072, then 262144.
    if (got == bytes.size()) bytes.resize(std::max(room, 2 * got));
    const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    // A read interrupted by a signal is retried.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ::close(fd);
      bytes.resize(got);
      if (n < 0) message = "ファイル読み込みエラーです。";
      return n == 0;
    }
    got += static_cast<std::size_t>(n);
    // Once more than 1 GiB has been read, everything read so far is dropped and the read fails.
    if (got > ArrayFile::kMaxBytes) {
      ::close(fd);
      bytes.clear();
      message = "ファイルが大きすぎます（1 GiB まで）。";
      return false;
    }
  }
}

}  // namespace zel
