#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zel {

// One element of a NumPy array or a raw sample stream: 'f' floating point, 'i' signed or
// 'u' unsigned integer, of `size` bytes in either byte order.
struct NpyElement {
  char kind = 'f';
  uint8_t size = 8;
  bool bigEndian = false;

  bool operator==(const NpyElement&) const = default;
};

// The header of a .npy file (format versions 1 to 3): the element, the order of a 2-D array
// (Fortran order keeps each column together) and the shape; the data follow at dataOffset.
struct NpyHeader {
  NpyElement element;
  bool fortranOrder = false;
  std::vector<uint64_t> shape;
  std::size_t dataOffset = 0;
};

// "\x93NUMPY" at the start of `head`.
bool LooksLikeNpy(std::string_view head);

// Reads the header at the start of `bytes`; false with the reason (for a window) when the
// header is broken or the array is not one the import takes: 1-D or 2-D of f4, f8, i1, i2,
// i4, u1, u2 or u4, whose data are all present.
bool ParseNpyHeader(std::string_view bytes, NpyHeader& header, std::string& message);

// "<f8", ">i2", "|u1": false for anything else.
bool ParseNpyDescr(std::string_view descr, NpyElement& element);
// "f8", "i2" …: the element as a window names it.
std::string NpyElementName(const NpyElement& element);

// Rows and columns of a shape of the import: a 1-D array is one column, a scalar one value.
uint64_t NpyRows(const std::vector<uint64_t>& shape);
uint64_t NpyColumns(const std::vector<uint64_t>& shape);

// Decodes column `column` (from 1) of a rows x columns array of elements at `data` into the
// first values.size() rows, each element field by field; integers become the numbers
// stored. Returns the number of values written.
std::size_t DecodeNpyColumn(std::string_view data, const NpyElement& element, uint64_t rows,
                            uint64_t columns, bool columnMajor, uint64_t column,
                            std::span<double> values);

}  // namespace zel
