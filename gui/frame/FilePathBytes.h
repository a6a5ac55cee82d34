#pragma once

#include <QString>
#include <filesystem>

namespace zel {

// Paths between Qt's texts and the file system's bytes. A Linux file name is bytes in any
// encoding (a Shift-JIS name unpacked from a Windows archive, say); Qt shows every byte that
// is not UTF-8 as U+FFFD, so the command line, a drop or the file dialog hand such a name to
// the window only in that lossy form.

// The bytes of a path the user gave: the path encoded as UTF-8 where that exists; otherwise
// each name that holds U+FFFD is looked up in its folder among the names that Qt shows the
// same way, and taken when exactly one does.
std::filesystem::path FileSystemPath(const QString& path);

// A path's bytes as text to show: UTF-8, else CP932 (the names of Windows archives), else
// UTF-8 with U+FFFD for what does not decode.
QString DisplayPath(const std::filesystem::path& path);

}  // namespace zel
