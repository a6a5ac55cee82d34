#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

namespace zel {

// The old content of a file that is about to be written through in place, kept beside it
// as ".NAME.journal" until the new content is on disk. Its bytes, little-endian:
//   0  "ZELJRNL1"
//   8  u64 device and 16 u64 inode of the file it belongs to
//   24 u64 length L of the old content, then at 32 the L old bytes
//   32+L u64 FNV-1a 64 of every byte before it
// A journal that does not check out whole was never finished, so its file was never touched.
namespace rollback_journal {

std::filesystem::path PathFor(const std::filesystem::path& target);

std::vector<uint8_t> Encode(const struct stat& identity, std::span<const char> old);

struct Decoded {
  uint64_t device = 0;
  uint64_t inode = 0;
  std::span<const uint8_t> old;  // inside the decoded bytes
};
// Nothing when the bytes are not one complete journal.
std::optional<Decoded> Decode(std::span<const uint8_t> bytes);

}  // namespace rollback_journal

}  // namespace zel
