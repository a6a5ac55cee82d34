/*
 * Reads a zip archive held in memory. Open scans backwards for the end-of-directory record and
 * follows the zip64 locator when the entry count or directory offset is saturated. It then walks
 * the central directory into Member entries. Extract goes from a member's local header to its
 * data, then copies stored data or inflates deflated data with zlib, up to the caller's limit.
 * bytes_ only refers to the caller's buffer, and members_ is filled by Open, so Open must come
 * before Extract.
 */
#include "import/ZipArchive.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace zel {
namespace {

constexpr uint32_t kLocalHeader = 0x04034b50;
constexpr uint32_t kCentralHeader = 0x02014b50;
constexpr uint32_t kEndOfDirectory = 0x06054b50;
constexpr uint32_t kZip64End = 0x06064b50;
constexpr uint32_t kZip64Locator = 0x07064b50;
constexpr uint16_t kZip64Extra = 0x0001;
constexpr uint32_t kMore32 = 0xFFFFFFFF;

// Little-endian read of size bytes. The loop starts at the highest byte so that byte ends up on
// top. Callers check the range first.
uint64_t Le(std::string_view bytes, std::size_t at, int size) {
  uint64_t v = 0;
  for (int i = size - 1; i >= 0; --i)
    v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  return v;
}

// Bytes [at, at + size) lie inside.
bool Inside(std::string_view bytes, uint64_t at, uint64_t size) {
  // The test is written as size <= size() - at, so at + size cannot overflow with values taken
  // from the archive.
  return at <= bytes.size() && size <= bytes.size() - at;
}

}  // namespace

bool ZipArchive::LooksLikeZip(std::string_view head) {
  return head.starts_with("PK\3\4") || head.starts_with("PK\5\6");
}

bool ZipArchive::Open(std::string_view bytes) {
  bytes_ = bytes;
  members_.clear();
  // The end record is the last 22 bytes before a comment of up to 65535 bytes.
  if (bytes.size() < 22) return false;
  std::size_t end = std::string_view::npos;
  const std::size_t lowest = bytes.size() > 22 + 65535 ? bytes.size() - 22 - 65535 : 0;
  // Scans downward so the record nearest the end wins. at is unsigned, so the loop stops at lowest
  // instead of going below zero.
  for (std::size_t at = bytes.size() - 22;; --at) {
    if (Le(bytes, at, 4) == kEndOfDirectory) {
      end = at;
      break;
    }
    if (at == lowest) break;
  }
  if (end == std::string_view::npos) return false;
  uint64_t entries = Le(bytes, end + 10, 2);
  uint64_t directory = Le(bytes, end + 16, 4);
  // The zip64 locator lies 20 bytes before the end record. Its offset 8 gives the zip64 record,
  // which holds the entry count at 32 and the directory offset at 48.
  if ((entries == 0xFFFF || directory == kMore32) && end >= 20 &&
      Le(bytes, end - 20, 4) == kZip64Locator) {
    const uint64_t record = Le(bytes, end - 20 + 8, 8);
    if (!Inside(bytes, record, 56) || Le(bytes, record, 4) != kZip64End) return false;
    entries = Le(bytes, record + 32, 8);
    directory = Le(bytes, record + 48, 8);
  }
  uint64_t at = directory;
  // The entry count comes from the archive. Each entry is range-checked before it is read, so a
  // count that is too high ends in false.
  for (uint64_t n = 0; n < entries; ++n) {
    if (!Inside(bytes, at, 46) || Le(bytes, at, 4) != kCentralHeader) return false;
    Member m;
    m.method = static_cast<uint16_t>(Le(bytes, at + 10, 2));
    m.compressedSize = Le(bytes, at + 20, 4);
    m.size = Le(bytes, at + 24, 4);
    const uint64_t nameLength = Le(bytes, at + 28, 2);
    const uint64_t extraLength = Le(bytes, at + 30, 2);
    const uint64_t commentLength = Le(bytes, at + 32, 2);
    m.localOffset = Le(bytes, at + 42, 4);
    if (!Inside(bytes, at + 46, nameLength + extraLength + commentLength)) return false;
    m.name.assign(bytes.substr(at + 46, nameLength));
    // The zip64 field holds, in this order, only the values that read 0xFFFFFFFF above.
    uint64_t extra = at + 46 + nameLength;
    const uint64_t extraEnd = extra + extraLength;
    while (extra + 4 <= extraEnd) {
      const uint64_t id = Le(bytes, extra, 2), size = Le(bytes, extra + 2, 2);
      // An extra block that claims more bytes than the extra area holds makes the whole archive
      // unreadable.
      if (extra + 4 + size > extraEnd) return false;
      if (id == kZip64Extra) {
        uint64_t field = extra + 4;
        for (uint64_t* value : {&m.size, &m.compressedSize, &m.localOffset}) {
          if (*value != kMore32) continue;
          if (field + 8 > extra + 4 + size) return false;
          *value = Le(bytes, field, 8);
          field += 8;
        }
      }
      extra += 4 + size;
    }
    members_.push_back(std::move(m));
    // The next central header follows this entry's name, extra field and comment.
    at = extraEnd + commentLength;
  }
  return true;
}

bool ZipArchive::Extract(const Member& member, std::size_t limit, std::string& out) const {
  out.clear();
  const uint64_t at = member.localOffset;
  if (!Inside(bytes_, at, 30) || Le(bytes_, at, 4) != kLocalHeader) return false;
  // The data follows the 30-byte local header and that header's own name and extra lengths, which
  // need not match the central directory's.
  const uint64_t data = at + 30 + Le(bytes_, at + 26, 2) + Le(bytes_, at + 28, 2);
  if (!Inside(bytes_, data, member.compressedSize)) return false;
  const std::string_view packed = bytes_.substr(data, member.compressedSize);
  // The sizes are the archive's word: a huge one is refused before any memory is taken.
  if (member.size > kMaxMemberBytes) return false;
  const std::size_t want = static_cast<std::size_t>(std::min<uint64_t>(member.size, limit));
  if (member.method == 0) {
    // A stored member must have matching sizes, since its bytes are copied as they are.
    if (member.compressedSize != member.size) return false;
    out.assign(packed.substr(0, want));
    return true;
  }
  if (member.method != 8) return false;
  out.resize(want);
  z_stream z{};
  // A negative window size makes zlib read raw deflate data with no zlib header, the form that zip
  // stores.
  if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return false;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  // zlib counts in 32 bits: the input and output go in pieces.
  std::size_t inLeft = packed.size(), outLeft = want;
  int status = Z_OK;
  while (outLeft > 0 && status == Z_OK) {
    if (z.avail_in == 0) {
      // Input and output go in pieces of at most 2^30 bytes, so they fit zlib's 32-bit uInt.
      z.avail_in = static_cast<uInt>(std::min<std::size_t>(inLeft, 1u << 30));
      inLeft -= z.avail_in;
    }
    const uInt piece = static_cast<uInt>(std::min<std::size_t>(outLeft, 1u << 30));
    z.avail_out = piece;
    status = inflate(&z, Z_NO_FLUSH);
    outLeft -= piece - z.avail_out;
    // Z_BUF_ERROR with the current input used up, while more remains, only means the next input
    // piece is due.
    if (status == Z_BUF_ERROR && z.avail_in == 0 && inLeft > 0) status = Z_OK;
  }
  inflateEnd(&z);
  // A stream that ends or fails before want bytes are written leaves outLeft above zero and fails.
  // With a limit below the member's size, inflation stops early and the Z_OK status counts as
  // success.
  if (outLeft > 0) return false;
  return status == Z_OK || status == Z_STREAM_END;
}

}  // namespace zel
