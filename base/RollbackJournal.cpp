/*
 * Lays out a rollback journal as one byte record: an eight-byte tag, the target's device and inode
 * numbers, the old content's length, that content, and then an FNV-1a hash of every byte before
 * the hash. Decode accepts a record only when its tag, length and hash all agree, so a journal
 * that was cut short is rejected.
 */
#include "base/RollbackJournal.h"

#include <cstring>
#include <string>

#include "base/LittleEndian.h"

namespace zel::rollback_journal {

namespace {

constexpr char kMagic[8] = {'Z', 'E', 'L', 'J', 'R', 'N', 'L', '1'};
constexpr std::size_t kHeadBytes = 32;
constexpr std::size_t kSumBytes = 8;
// PathFor copies at most this many bytes of the target's filename into the journal's name.
constexpr std::size_t kMaxStemBytes = 200;

uint64_t Fnv1a(std::span<const uint8_t> bytes) {
  uint64_t hash = 0xcbf29ce484222325ull;
  for (const uint8_t b : bytes) {
    hash ^= b;
    hash *= 0x100000001b3ull;
  }
  return hash;
}

}  // namespace

std::filesystem::path PathFor(const std::filesystem::path& target) {
  return target.parent_path() /
         ("." + target.filename().string().substr(0, kMaxStemBytes) + ".journal");
}

std::vector<uint8_t> Encode(const struct stat& identity, std::span<const char> old) {
  std::vector<uint8_t> bytes(kHeadBytes + old.size() + kSumBytes);
  std::memcpy(bytes.data(), kMagic, sizeof kMagic);
  PutU64(bytes.data() + 8, static_cast<uint64_t>(identity.st_dev));
  PutU64(bytes.data() + 16, static_cast<uint64_t>(identity.st_ino));
  PutU64(bytes.data() + 24, old.size());
  if (!old.empty()) std::memcpy(bytes.data() + kHeadBytes, old.data(), old.size());
  const std::size_t summed = kHeadBytes + old.size();
  PutU64(bytes.data() + summed, Fnv1a(std::span<const uint8_t>(bytes.data(), summed)));
  return bytes;
}

std::optional<Decoded> Decode(std::span<const uint8_t> bytes) {
  if (bytes.size() < kHeadBytes + kSumBytes) return std::nullopt;
  if (std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) return std::nullopt;
  const uint64_t length = GetU64(bytes.data() + 24);
  // The length field must equal the byte count between the head and the hash exactly, so a
  // truncated or padded record fails here.
  if (length != bytes.size() - kHeadBytes - kSumBytes) return std::nullopt;
  const std::size_t summed = kHeadBytes + static_cast<std::size_t>(length);
  if (GetU64(bytes.data() + summed) != Fnv1a(bytes.first(summed))) return std::nullopt;
  // The content is a view into bytes, valid only as long as they are.
  return Decoded{GetU64(bytes.data() + 8), GetU64(bytes.data() + 16),
                 bytes.subspan(kHeadBytes, static_cast<std::size_t>(length))};
}

}  // namespace zel::rollback_journal
