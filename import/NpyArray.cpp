/*
 * Reads the NumPy .npy format: a magic prefix, a version byte, a little-endian header length and a
 * text dictionary giving the element type, memory order and shape. ParseNpyHeader checks the
 * header against the bytes given and records where the data starts. DecodeNpyColumn then converts
 * one column of one- or two-dimensional data to doubles, following byte order and row- or
 * column-major layout. Only f4, f8 and 1-, 2- and 4-byte integers are accepted, and NpyRows and
 * NpyColumns treat a missing dimension as 1.
 */
#include "import/NpyArray.h"

#include <bit>
#include <charconv>
#include <cstring>

namespace zel {
namespace {

constexpr std::string_view kMagic = "\x93NUMPY";

// Builds an unsigned integer from size bytes; in little-endian order it starts at the last byte,
// so bytes 0x10 0x02 give 0x0210.
uint64_t Unsigned(const unsigned char* p, uint8_t size, bool bigEndian) {
  uint64_t v = 0;
  for (uint8_t i = 0; i < size; ++i) {
    const uint8_t byte = bigEndian ? p[i] : p[size - 1 - i];
    v = (v << 8) | byte;
  }
  return v;
}

template <typename Raw>
Raw Swapped(Raw raw) {
  // Reverses 8-, 4- and 2-byte raw values; one-byte values pass unchanged.
  if constexpr (sizeof raw == 8) return __builtin_bswap64(raw);
  if constexpr (sizeof raw == 4) return __builtin_bswap32(raw);
  if constexpr (sizeof raw == 2) return __builtin_bswap16(raw);
  return raw;
}

// The text after "'key':" in the header dictionary, with blanks skipped; empty when absent.
std::string_view ValueOf(std::string_view dict, std::string_view key) {
  // Single then double quotes are tried. The text returned runs to the end of the dictionary, so
  // callers read only its front.
  for (const char quote : {'\'', '"'}) {
    const std::string name = std::string(1, quote) + std::string(key) + quote;
    std::size_t at = dict.find(name);
    if (at == std::string_view::npos) continue;
    at = dict.find(':', at + name.size());
    if (at == std::string_view::npos) return {};
    at = dict.find_first_not_of(" \t", at + 1);
    return at == std::string_view::npos ? std::string_view{} : dict.substr(at);
  }
  return {};
}

bool ParseShape(std::string_view text, std::vector<uint64_t>& shape) {
  // Example: "(50, 2), }" gives {50, 2}, "(5,)" gives {5}, and "()" gives an empty shape, a
  // scalar.
  if (text.empty() || text.front() != '(') return false;
  const std::size_t close = text.find(')');
  if (close == std::string_view::npos) return false;
  std::string_view inner = text.substr(1, close - 1);
  shape.clear();
  while (true) {
    const std::size_t start = inner.find_first_not_of(" ,");
    if (start == std::string_view::npos) return true;
    inner.remove_prefix(start);
    uint64_t n = 0;
    const auto r = std::from_chars(inner.data(), inner.data() + inner.size(), n);
    if (r.ec != std::errc()) return false;
    // NumPy may write 3L (old Python 2 headers).
    inner.remove_prefix(static_cast<std::size_t>(r.ptr - inner.data()));
    if (!inner.empty() && inner.front() == 'L') inner.remove_prefix(1);
    shape.push_back(n);
  }
}

}  // namespace

bool LooksLikeNpy(std::string_view head) {
  return head.starts_with(kMagic);
}

bool ParseNpyDescr(std::string_view descr, NpyElement& element) {
  // Exactly three characters such as "<f8": a byte-order mark, the kind and a one-digit size.
  if (descr.size() != 3) return false;
  const char order = descr[0];
  if (order != '<' && order != '>' && order != '|' && order != '=') return false;
  const char kind = descr[1];
  const int size = descr[2] - '0';
  const bool known = (kind == 'f' && (size == 4 || size == 8)) ||
                     ((kind == 'i' || kind == 'u') && (size == 1 || size == 2 || size == 4));
  if (!known) return false;
  element.kind = kind;
  element.size = static_cast<uint8_t>(size);
  // Only ">" counts as big-endian; "<", "|" and "=" are read as little-endian.
  element.bigEndian = order == '>';
  return true;
}

std::string NpyElementName(const NpyElement& element) {
  // Example: kind 'i' with size 2 gives "i2".
  return std::string(1, element.kind) + std::to_string(element.size);
}

uint64_t NpyRows(const std::vector<uint64_t>& shape) {
  // A scalar, with an empty shape, is one row; a 1-D array is one column.
  return shape.empty() ? 1 : shape[0];
}

uint64_t NpyColumns(const std::vector<uint64_t>& shape) {
  return shape.size() < 2 ? 1 : shape[1];
}

bool ParseNpyHeader(std::string_view bytes, NpyHeader& header, std::string& message) {
  message = "NumPy 配列ファイルのヘッダが不正です。";
  // Ten bytes are the least for the magic, two version bytes and a two-byte length.
  if (!LooksLikeNpy(bytes) || bytes.size() < 10) return false;
  const auto* u = reinterpret_cast<const unsigned char*>(bytes.data());
  const uint8_t major = u[6];
  if (major < 1 || major > 3) return false;
  // Version 1 stores the header length in 2 bytes; versions 2 and 3 store it in 4.
  const std::size_t lengthBytes = major == 1 ? 2 : 4;
  if (bytes.size() < 8 + lengthBytes) return false;
  const std::size_t length = Unsigned(u + 8, static_cast<uint8_t>(lengthBytes), false);
  const std::size_t start = 8 + lengthBytes;
  // Compared by subtraction so that a huge length cannot wrap the sum.
  if (bytes.size() - start < length) return false;
  const std::string_view dict = bytes.substr(start, length);
  header.dataOffset = start + length;

  std::string_view descr = ValueOf(dict, "descr");
  if (descr.empty() || (descr.front() != '\'' && descr.front() != '"')) {
    message = "NumPy 配列の要素の型が読めません（構造体の配列は取り込めません）。";
    return false;
  }
  // The closing quote must match the opening one.
  const std::size_t end = descr.find(descr.front(), 1);
  if (end == std::string_view::npos) return false;
  descr = descr.substr(1, end - 1);
  if (!ParseNpyDescr(descr, header.element)) {
    message = "NumPy 配列の要素の型 " + std::string(descr) +
              " は取り込めません（f4, f8, i1, i2, i4, u1, u2, u4 が取り込めます）。";
    return false;
  }
  const std::string_view order = ValueOf(dict, "fortran_order");
  if (!order.starts_with("True") && !order.starts_with("False")) return false;
  header.fortranOrder = order.starts_with("True");
  if (!ParseShape(ValueOf(dict, "shape"), header.shape)) return false;
  if (header.shape.size() > 2) {
    message = "NumPy 配列の次元が " + std::to_string(header.shape.size()) +
              " です（1 次元か 2 次元の配列が取り込めます）。";
    return false;
  }
  const uint64_t rows = NpyRows(header.shape), columns = NpyColumns(header.shape);
  // Whole elements after the header. Example: 800 data bytes of f8 give 100, enough for shape (50,
  // 2).
  const uint64_t available = (bytes.size() - header.dataOffset) / header.element.size;
  // Checked by division so that rows × columns cannot overflow.
  if (columns != 0 && rows > available / columns) {
    message = "NumPy 配列ファイルのデータが途中で切れています。";
    return false;
  }
  message.clear();
  return true;
}

std::size_t DecodeNpyColumn(std::string_view data, const NpyElement& element, uint64_t rows,
                            uint64_t columns, bool columnMajor, uint64_t column,
                            std::span<double> values) {
  // Requires column counting from 1 and data holding rows × columns elements, as ParseNpyHeader
  // checks; at most values.size() rows are decoded.
  const std::size_t count = rows < values.size() ? static_cast<std::size_t>(rows) : values.size();
  const auto* base = reinterpret_cast<const unsigned char*>(data.data());
  const std::size_t size = element.size;
  // Example with 100 rows, 3 columns, column 2: column-major starts at element 100 with stride 1,
  // and row-major starts at element 1 with stride 3.
  const uint64_t first = columnMajor ? (column - 1) * rows : column - 1;
  const uint64_t stride = columnMajor ? 1 : columns;
  const unsigned char* p = base + first * size;
  // The common case, little-endian doubles in a row, is a copy.
  if (element == NpyElement{'f', 8, false} && stride == 1 &&
      std::endian::native == std::endian::little) {
    std::memcpy(values.data(), p, count * size);
    return count;
  }
  const auto decode = [&]<typename Raw, typename Value>(Raw, Value) {
    for (std::size_t i = 0; i < count; ++i, p += stride * size) {
      Raw raw;
      std::memcpy(&raw, p, sizeof raw);
      // Bytes are swapped only when the file's order differs from the machine's.
      if (element.bigEndian != (std::endian::native == std::endian::big)) raw = Swapped(raw);
      // bit_cast reinterprets the raw bits as the element type, so signed and floating values keep
      // their meaning before widening to double.
      values[i] = static_cast<double>(std::bit_cast<Value>(raw));
    }
  };
  // The key combines kind and size: floats give 10 × size (f8 → 80), signed integers give size (i2
  // → 2), and unsigned integers give 100 + size (u4 → 104).
  switch (element.kind == 'f' ? 10 * size : element.kind == 'i' ? size : 100 + size) {
    case 80:
      decode(uint64_t{}, double{});
      break;
    case 40:
      decode(uint32_t{}, float{});
      break;
    case 1:
      decode(uint8_t{}, int8_t{});
      break;
    case 2:
      decode(uint16_t{}, int16_t{});
      break;
    case 4:
      decode(uint32_t{}, int32_t{});
      break;
    case 101:
      decode(uint8_t{}, uint8_t{});
      break;
    case 102:
      decode(uint16_t{}, uint16_t{});
      break;
    case 104:
      decode(uint32_t{}, uint32_t{});
      break;
    default:
      break;
  }
  return count;
}

}  // namespace zel
