#pragma once

#include <cstddef>
#include <filesystem>

namespace zel {

// Writes a file under a temporary name in the target's folder and renames it over the
// target only once every byte is on disk, so a failed save never damages the old file.
// A replaced file keeps its mode; a new one gets the mode of any newly created file.
// A symbolic link as target is followed, so the link stays a link.
class AtomicFileWriter {
 public:
  explicit AtomicFileWriter(const std::filesystem::path& target);
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  // False when the temporary file cannot be created.
  bool Open();
  // False on any write error; the data is written whole or the call fails.
  bool Write(const void* data, std::size_t size);
  // Flushes the temporary to disk and renames it over the target. False on failure, in
  // which case the temporary is gone and the target untouched.
  bool Commit();

 private:
  void Discard();

  std::filesystem::path target_;
  std::filesystem::path temporary_;
  int fd_ = -1;
};

}  // namespace zel
