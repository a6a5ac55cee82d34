#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <filesystem>

namespace zel {

// Writes a file so that a failed or interrupted save never damages the old one. The bytes go
// to a temporary beside the target, unnamed where the file system allows it (so a killed
// program leaves nothing behind) and linked in over the target only once all are on disk.
//
// What must not be replaced is refused by Open: an existing target that is not a regular
// file, or that this process may not write (its permission bits and owner, as writing to it
// would be checked). A symbolic link stays a link and the file it names is written; a
// dangling link's file is created. A file that a rename would change (several hard links, or
// an owner or group the new file cannot take) is written through instead, once the complete
// new content is on disk beside it, and gets its old content back if that fails. A replaced
// file keeps its mode; a new one gets the mode of any newly created file.
//
// Writing through is not atomic, so it is journalled: the old content goes to a rollback
// journal beside the file (base/RollbackJournal.h), flushed, before the first byte is
// overwritten, and the journal is removed once the new content is on disk. A save held up
// (killed, power cut) leaves the journal, and the next open or save puts the old content back.

// The points a save passes, in order (kTemporaryWritten in every save, the others when it
// writes through).
enum class SaveStage { kTemporaryWritten, kJournalWritten, kOverwriting, kOverwritten };

enum class SaveRecovery {
  kNothing,     // no interrupted save: the file is as its last save left it
  kRolledBack,  // an interrupted save was undone: the file holds its content from before it
  kFailed,      // a save is running, or the old content could not be put back
};

class AtomicFileWriter {
 public:
  // Undoes an interrupted write-through of the file (the one a symbolic link names) from
  // its journal, and removes what killed saves left beside it: a journal never finished, and
  // named temporaries of this user from before this process started.
  static SaveRecovery RecoverInterruptedSave(const std::filesystem::path& target);
  // Called at each stage of every save, for tests that stop the writer there.
  static void SetStageObserver(void (*observer)(SaveStage));

  explicit AtomicFileWriter(const std::filesystem::path& target);
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  // False when the target must not be replaced or the temporary cannot be created.
  bool Open();
  // False on any write error; the data is written whole or the call fails.
  bool Write(const void* data, std::size_t size);
  // Flushes the temporary to disk and puts it in the target's place. False on failure, in
  // which case the temporary is gone and the target keeps its old content.
  bool Commit();

 private:
  bool OpenTemporary();
  bool TakeOldAttributes();
  bool LinkIn();
  bool WriteThrough();
  void Discard();

  std::filesystem::path requested_;
  std::filesystem::path target_;     // requested_ with symbolic links followed
  std::filesystem::path temporary_;  // a named temporary, where unnamed ones are not possible
  int fd_ = -1;
  bool exists_ = false;
  bool writeThrough_ = false;
  struct stat old_ {};
};

}  // namespace zel
