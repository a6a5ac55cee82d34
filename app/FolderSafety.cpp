/*
 * Judges a folder's stat result against the effective user: a sticky folder must belong to this
 * user or root, and any other folder must be this user's and closed to group and other writers.
 */
#include "app/FolderSafety.h"

#include <unistd.h>

namespace zel {

std::string FolderProblem(const struct stat& folder) {
  const bool ownerSafe = folder.st_uid == geteuid() || folder.st_uid == 0;
  if (folder.st_mode & S_ISVTX) return ownerSafe ? "" : "its sticky folder belongs to another user";
  if (folder.st_uid != geteuid()) return "its folder belongs to another user";
  if (folder.st_mode & (S_IWGRP | S_IWOTH)) return "its folder can be written by other users";
  return "";
}

}  // namespace zel
