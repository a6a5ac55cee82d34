/*
 * Converts between path text in Qt and path bytes in the file system. FileSystemPath encodes the
 * text, and when that text holds U+FFFD and does not exist, it rebuilds the path name by name
 * against the real folder entries. DisplayPath decodes bytes as UTF-8, then as CP932, then as
 * lossy UTF-8.
 */
#include "gui/frame/FilePathBytes.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringList>
#include <string>
#include <system_error>

#include "base/ShiftJis.h"

namespace zel {

namespace {

bool Exists(const std::filesystem::path& path) {
  std::error_code ec;
  // symlink_status is used, so a dangling link still counts as present.
  return std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found;
}

// The one entry of the folder whose name Qt shows as `shown`; empty for none or several.
std::filesystem::path EntryShownAs(const std::filesystem::path& folder, const QString& shown) {
  std::filesystem::path found;
  std::error_code ec;
  // An empty folder is a relative path's start, so the current folder is searched.
  for (std::filesystem::directory_iterator it(folder.empty() ? "." : folder, ec), end;
       !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (QFile::decodeName(QByteArray::fromStdString(name)) != shown) continue;
    // A second match makes the name ambiguous, so no entry is chosen.
    if (!found.empty()) return {};
    found = name;
  }
  return found;
}

}  // namespace

std::filesystem::path FileSystemPath(const QString& path) {
  const std::filesystem::path encoded(QFile::encodeName(path).toStdString());
  // Text without U+FFFD lost nothing in decoding, and an encoded path that exists needs no search.
  if (!path.contains(QChar::ReplacementCharacter) || Exists(encoded)) return encoded;
  std::filesystem::path bytes = path.startsWith(u'/') ? "/" : "";
  for (const QString& name : path.split(u'/', Qt::SkipEmptyParts)) {
    const std::filesystem::path next = bytes / QFile::encodeName(name).toStdString();
    // Only lossy names that are absent are searched; without a single match the encoded name is
    // kept, so the later names still join onto a path.
    const std::filesystem::path entry = name.contains(QChar::ReplacementCharacter) && !Exists(next)
                                            ? EntryShownAs(bytes, name)
                                            : std::filesystem::path();
    bytes = entry.empty() ? next : bytes / entry;
  }
  return bytes;
}

QString DisplayPath(const std::filesystem::path& path) {
  const std::string& bytes = path.native();
  QStringDecoder utf8(QStringDecoder::Utf8);
  const QString text = utf8(QByteArray::fromStdString(bytes));
  // hasError tells after decoding whether any byte was not UTF-8.
  if (!utf8.hasError()) return text;
  std::string decoded;
  if (Cp932ToUtf8(bytes, decoded)) return QString::fromStdString(decoded);
  return text;
}

}  // namespace zel
