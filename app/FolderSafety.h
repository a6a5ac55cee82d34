#pragma once

#include <sys/stat.h>

#include <string>

namespace zel {

// Why a folder is no safe place for this user's lock or hand-over socket, or empty when it
// is: only this user may write it, or it is sticky (like /tmp), so nobody else can remove or
// swap a file this user owns.
std::string FolderProblem(const struct stat& folder);

}  // namespace zel
