#pragma once

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "tests/import/WavBytes.h"

namespace zel::testing_support {

// Array files written byte by byte from their formats: NumPy .npy (any header version) and
// .npz (a zip archive as NumPy writes it, with zip64 sizes), and MATLAB level 5.

inline void PutBig(std::string& out, uint64_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>((value >> (8 * i)) & 0xff);
}

// One element of `size` bytes holding `bits`, in either byte order.
inline void PutElement(std::string& out, uint64_t bits, int size, bool bigEndian) {
  if (bigEndian)
    PutBig(out, bits, size);
  else
    PutLittle(out, bits, size);
}

inline uint64_t FloatBits(double v, int size) {
  if (size == 4) {
    const float f = static_cast<float>(v);
    uint32_t b = 0;
    std::memcpy(&b, &f, 4);
    return b;
  }
  uint64_t b = 0;
  std::memcpy(&b, &v, 8);
  return b;
}

// A .npy file: header dictionary padded with blanks to a multiple of 64 bytes, then the
// elements in the order given. kind 'f', 'i' or 'u'; shape such as "(3,)" or "(2, 3)".
inline std::string Npy(int version, char order, char kind, int size, const std::string& shape,
                       bool fortran, const std::vector<double>& elements) {
  std::string dict = "{'descr': '" + std::string(1, order) + kind + std::to_string(size) +
                     "', 'fortran_order': " + (fortran ? "True" : "False") + ", 'shape': " + shape +
                     ", }";
  const std::size_t lengthBytes = version == 1 ? 2 : 4;
  while ((8 + lengthBytes + dict.size() + 1) % 64 != 0) dict += ' ';
  dict += '\n';
  std::string out = "\x93NUMPY";
  out += static_cast<char>(version);
  out += '\0';
  PutLittle(out, dict.size(), static_cast<int>(lengthBytes));
  out += dict;
  for (double v : elements) {
    const uint64_t bits =
        kind == 'f' ? FloatBits(v, size) : static_cast<uint64_t>(static_cast<int64_t>(v));
    PutElement(out, bits, size, order == '>');
  }
  return out;
}

// A zip archive of (name, bytes) members, deflated or stored; the central directory gives
// sizes and offsets in a zip64 field, as NumPy's savez writes them.
inline std::string Zip(const std::vector<std::pair<std::string, std::string>>& members,
                       bool deflated) {
  std::string out, directory;
  for (const auto& [name, data] : members) {
    std::string packed = data;
    if (deflated) {
      z_stream z{};
      deflateInit2(&z, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
      packed.resize(deflateBound(&z, data.size()));
      z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
      z.avail_in = static_cast<uInt>(data.size());
      z.next_out = reinterpret_cast<Bytef*>(packed.data());
      z.avail_out = static_cast<uInt>(packed.size());
      deflate(&z, Z_FINISH);
      packed.resize(z.total_out);
      deflateEnd(&z);
    }
    const uint32_t crc = static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
    const uint64_t offset = out.size();
    const uint16_t method = deflated ? 8 : 0;
    out += "PK\3\4";
    PutLittle(out, 45, 2);
    PutLittle(out, 0, 2);
    PutLittle(out, method, 2);
    PutLittle(out, 0, 4);  // time and date
    PutLittle(out, crc, 4);
    PutLittle(out, packed.size(), 4);
    PutLittle(out, data.size(), 4);
    PutLittle(out, name.size(), 2);
    PutLittle(out, 0, 2);
    out += name + packed;

    directory += "PK\1\2";
    PutLittle(directory, 45, 2);
    PutLittle(directory, 45, 2);
    PutLittle(directory, 0, 2);
    PutLittle(directory, method, 2);
    PutLittle(directory, 0, 4);
    PutLittle(directory, crc, 4);
    PutLittle(directory, 0xFFFFFFFF, 4);
    PutLittle(directory, 0xFFFFFFFF, 4);
    PutLittle(directory, name.size(), 2);
    PutLittle(directory, 4 + 24, 2);
    PutLittle(directory, 0, 2);  // comment
    PutLittle(directory, 0, 2);  // disk
    PutLittle(directory, 0, 2);
    PutLittle(directory, 0, 4);
    PutLittle(directory, 0xFFFFFFFF, 4);
    directory += name;
    PutLittle(directory, 0x0001, 2);
    PutLittle(directory, 24, 2);
    PutLittle(directory, data.size(), 8);
    PutLittle(directory, packed.size(), 8);
    PutLittle(directory, offset, 8);
  }
  const uint64_t directoryAt = out.size();
  out += directory;
  out += "PK\5\6";
  PutLittle(out, 0, 4);
  PutLittle(out, members.size(), 2);
  PutLittle(out, members.size(), 2);
  PutLittle(out, directory.size(), 4);
  PutLittle(out, directoryAt, 4);
  PutLittle(out, 0, 2);
  return out;
}

// MATLAB level 5: data elements of a type and their bytes padded to 8.
inline void MatElement(std::string& out, uint32_t type, const std::string& bytes) {
  PutLittle(out, type, 4);
  PutLittle(out, bytes.size(), 4);
  out += bytes;
  while (out.size() % 8 != 0) out += '\0';
}

constexpr uint32_t kMiInt8 = 1, kMiInt16 = 3, kMiInt32 = 5, kMiUint32 = 6, kMiDouble = 9,
                   kMiMatrix = 14;
constexpr uint32_t kMxStruct = 2, kMxDouble = 6, kMxInt16 = 10;

// A real numeric matrix of rows x columns, elements column by column.
inline std::string MatMatrix(const std::string& name, uint32_t mxClass, uint32_t rows,
                             uint32_t columns, const std::vector<double>& elements) {
  std::string body, flags, dims, data;
  PutLittle(flags, mxClass, 4);
  PutLittle(flags, 0, 4);
  MatElement(body, kMiUint32, flags);
  PutLittle(dims, rows, 4);
  PutLittle(dims, columns, 4);
  MatElement(body, kMiInt32, dims);
  MatElement(body, kMiInt8, name);
  for (double v : elements) {
    if (mxClass == kMxInt16)
      PutLittle(data, static_cast<uint16_t>(static_cast<int16_t>(v)), 2);
    else
      PutLittle(data, FloatBits(v, 8), 8);
  }
  MatElement(body, mxClass == kMxInt16 ? kMiInt16 : kMiDouble, data);
  std::string out;
  MatElement(out, kMiMatrix, body);
  return out;
}

// A 1 x 1 struct whose fields are matrices written with MatMatrix and an empty name.
inline std::string MatStruct(const std::string& name,
                             const std::vector<std::pair<std::string, std::string>>& fields) {
  std::string body, flags, dims, names;
  PutLittle(flags, kMxStruct, 4);
  PutLittle(flags, 0, 4);
  MatElement(body, kMiUint32, flags);
  PutLittle(dims, 1, 4);
  PutLittle(dims, 1, 4);
  MatElement(body, kMiInt32, dims);
  MatElement(body, kMiInt8, name);
  // The field name length as MATLAB writes it: a small element, its type and size in one word.
  PutLittle(body, (4u << 16) | kMiInt32, 4);
  PutLittle(body, 32, 4);
  for (const auto& [field, matrix] : fields) {
    std::string slot = field;
    slot.resize(32, '\0');
    names += slot;
  }
  MatElement(body, kMiInt8, names);
  for (const auto& [field, matrix] : fields) body += matrix;
  std::string out;
  MatElement(out, kMiMatrix, body);
  return out;
}

// The 128-byte header and the variables.
inline std::string MatFile5(const std::vector<std::string>& variables) {
  std::string out = "MATLAB 5.0 MAT-file, written by the tests";
  out.resize(116, ' ');
  out.append(8, '\0');
  PutLittle(out, 0x0100, 2);
  out += "IM";
  for (const std::string& v : variables) out += v;
  return out;
}

}  // namespace zel::testing_support
