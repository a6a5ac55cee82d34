#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zel {

// The members of a zip archive held in memory (a NumPy .npz file is one): read from the
// central directory, zip64 sizes and offsets included; stored and deflated members can be
// taken out.
class ZipArchive {
 public:
  struct Member {
    std::string name;
    uint16_t method = 0;  // 0 stored, 8 deflated
    uint64_t compressedSize = 0;
    uint64_t size = 0;
    uint64_t localOffset = 0;
  };

  // "PK\3\4" or an empty archive's "PK\5\6" at the start of `head`.
  static bool LooksLikeZip(std::string_view head);

  // Reads the directory of `bytes`, which must outlive the archive. False when it is not a
  // readable zip archive.
  bool Open(std::string_view bytes);
  const std::vector<Member>& Members() const { return members_; }

  // Largest member taken out.
  static constexpr uint64_t kMaxMemberBytes = uint64_t{1} << 30;

  // Up to `limit` bytes of a member from its start into `out`. False when the member is
  // broken, larger than kMaxMemberBytes or compressed by another method.
  bool Extract(const Member& member, std::size_t limit, std::string& out) const;

 private:
  std::string_view bytes_;
  std::vector<Member> members_;
};

}  // namespace zel
