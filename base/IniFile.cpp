#include "base/IniFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <vector>

#include "base/AtomicFileWriter.h"
#include "base/ShiftJis.h"

namespace zel {

namespace {

// One line of the file: its bytes as they are on disk (CP932, without the line end), the
// same text decoded for parsing, and the line end it had ("\r\n", "\n" or none at the end).
struct Line {
  std::string raw;
  std::string text;
  std::string ending;
};

}  // namespace

struct IniFile::Contents {
  std::vector<Line> lines;
  std::string newline = "\n";  // for added lines: the file's own convention when it has one
  bool exists = false;
  bool changed = false;  // inside an Update: something was changed since it was read
};

namespace {

using Document = IniFile::Contents;

std::string_view Trim(std::string_view s) {
  auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Names compare like the profile functions do: ASCII letters without regard to case.
// UTF-8 never uses ASCII bytes inside a multi-byte character, so this is safe here.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// The section name of a "[name]" line.
std::optional<std::string_view> SectionName(const Line& line) {
  std::string_view t = Trim(line.text);
  if (t.empty() || t.front() != '[') return std::nullopt;
  std::size_t close = t.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  return Trim(t.substr(1, close - 1));
}

struct KeyValue {
  std::string_view key;
  std::string_view value;
};

// The key and value of a "key=value" line; comment lines starting with ";" hold none.
std::optional<KeyValue> KeyOf(const Line& line) {
  std::string_view t = Trim(line.text);
  if (t.empty() || t.front() == ';' || t.front() == '[') return std::nullopt;
  std::size_t eq = t.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  return KeyValue{Trim(t.substr(0, eq)), Trim(t.substr(eq + 1))};
}

// nullopt when the file exists but cannot be read; a missing file is an empty document.
std::optional<Document> Load(const std::string& path) {
  // A save of the file cut short is undone first, so that no change is made on a mixture.
  // One that is running (its journal held) is left to finish.
  (void)AtomicFileWriter::RecoverInterruptedSave(path);
  Document doc;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    if (errno == ENOENT) return doc;
    return std::nullopt;
  }
  doc.exists = true;
  std::string bytes;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
  bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) return std::nullopt;

  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    Line line;
    if (end == std::string::npos) {
      line.raw = bytes.substr(start);
      start = bytes.size();
    } else {
      bool crlf = end > start && bytes[end - 1] == '\r';
      line.raw = bytes.substr(start, end - start - (crlf ? 1 : 0));
      line.ending = crlf ? "\r\n" : "\n";
      start = end + 1;
    }
    line.text = Cp932ToUtf8Lossy(line.raw);
    doc.lines.push_back(std::move(line));
  }
  if (!doc.lines.empty() && !doc.lines.front().ending.empty()) {
    doc.newline = doc.lines.front().ending;
  }
  return doc;
}

bool SaveBytes(const std::string& path, std::string_view bytes) {
  AtomicFileWriter writer(path);
  return writer.Open() && writer.Write(bytes.data(), bytes.size()) && writer.Commit();
}

bool Save(const std::string& path, const Document& doc) {
  std::string bytes;
  for (const Line& line : doc.lines) bytes += line.raw + line.ending;
  return SaveBytes(path, bytes);
}

// The advisory lock every copy takes around a read-modify-write of the file. It sits in its
// own file because the profile itself is replaced by each write, and a lock on a replaced
// file would guard nothing. Read access is enough for flock, so a lock file another user
// made in a shared program folder still serves.
class FileLock {
 public:
  explicit FileLock(const std::string& path) {
    if (path.empty()) return;
    const std::string lockPath = path + ".lock";
    fd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd_ < 0) fd_ = ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd_ < 0) return;
    int result;
    do {
      result = ::flock(fd_, LOCK_EX);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~FileLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  bool Held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// The first section of that name: the index of its header and the end of its lines.
struct SectionSpan {
  std::size_t header;
  std::size_t end;
};

std::optional<SectionSpan> FindSection(const Document& doc, std::string_view section) {
  for (std::size_t i = 0; i < doc.lines.size(); ++i) {
    auto name = SectionName(doc.lines[i]);
    if (!name || !SameName(*name, section)) continue;
    std::size_t end = i + 1;
    while (end < doc.lines.size() && !SectionName(doc.lines[end])) ++end;
    return SectionSpan{i, end};
  }
  return std::nullopt;
}

std::optional<std::size_t> FindKey(const Document& doc, SectionSpan span, std::string_view key) {
  for (std::size_t i = span.header + 1; i < span.end; ++i) {
    auto kv = KeyOf(doc.lines[i]);
    if (kv && SameName(kv->key, key)) return i;
  }
  return std::nullopt;
}

std::optional<Line> MakeLine(std::string text) {
  Line line;
  if (!Utf8ToCp932(text, line.raw)) return std::nullopt;
  line.text = std::move(text);
  return line;
}

// Inserts a line before `at`, giving the line before it an ending if it was the last one. A
// last line that ends in a bare CR keeps it: a "\n" after it would make the CR part of the
// line's end and change what the line holds.
void InsertLine(Document& doc, std::size_t at, Line line) {
  line.ending = doc.newline;
  if (at > 0 && doc.lines[at - 1].ending.empty()) {
    Line& last = doc.lines[at - 1];
    last.ending = last.raw.ends_with('\r') ? "\r\n" : doc.newline;
  }
  doc.lines.insert(doc.lines.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
}

// A name or value that would change the file's structure when written out.
bool BreaksLine(std::string_view s) {
  return s.find_first_of("\r\n") != std::string_view::npos;
}

}  // namespace

bool IniFile::Apply(const std::function<Change(Contents&)>& change) {
  if (held_) {
    const Change result = change(*held_);
    if (result == Change::kMade) held_->changed = true;
    return result != Change::kRefused;
  }
  FileLock lock(path_);
  if (!lock.Held()) return false;
  std::optional<Document> doc = Load(path_);
  if (!doc) return false;
  switch (change(*doc)) {
    case Change::kNone:
      return true;
    case Change::kMade:
      return Save(path_, *doc);
    case Change::kRefused:
      break;
  }
  return false;
}

bool IniFile::Update(const std::function<void()>& edit) {
  if (held_) {
    edit();
    return true;
  }
  FileLock lock(path_);
  std::optional<Document> doc = Load(path_);
  // A file that cannot be locked or read still gives its reads (or the defaults) to `edit`;
  // only its changes are then lost, as any failed write is.
  const bool writable = lock.Held() && doc.has_value();
  if (!doc) doc.emplace();
  held_ = &*doc;
  edit();
  held_ = nullptr;
  return !doc->changed || (writable && Save(path_, *doc));
}

bool IniFile::CreateIfMissing(std::string_view bytes) {
  FileLock lock(path_);
  if (!lock.Held()) return false;
  std::optional<Document> doc = Load(path_);
  if (!doc) return false;
  return doc->exists || SaveBytes(path_, bytes);
}

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view defaultValue) const {
  // Without the lock: the file is only ever replaced whole, so a read sees one complete file.
  std::optional<Document> loaded;
  const Document* doc = held_;
  if (!doc) {
    loaded = Load(path_);
    doc = loaded ? &*loaded : nullptr;
  }
  if (doc) {
    if (auto span = FindSection(*doc, section)) {
      if (auto at = FindKey(*doc, *span, key)) return std::string(KeyOf(doc->lines[*at])->value);
    }
  }
  return std::string(defaultValue);
}

bool IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  if (BreaksLine(section) || BreaksLine(key) || BreaksLine(value)) return false;
  if (section.find(']') != std::string_view::npos || key.find('=') != std::string_view::npos ||
      Trim(key).empty() || Trim(key).front() == ';' || Trim(key).front() == '[') {
    return false;
  }
  return Apply([&](Document& doc) {
    auto span = FindSection(doc, section);
    if (!span) {
      auto header = MakeLine("[" + std::string(section) + "]");
      auto entry = MakeLine(std::string(key) + "=" + std::string(value));
      if (!header || !entry) return Change::kRefused;
      InsertLine(doc, doc.lines.size(), std::move(*header));
      InsertLine(doc, doc.lines.size(), std::move(*entry));
      return Change::kMade;
    }
    if (auto at = FindKey(doc, *span, key)) {
      Line& line = doc.lines[*at];
      // The key keeps the spelling it has in the file; only the value changes.
      std::string existingKey(KeyOf(line)->key);
      if (KeyOf(line)->value == value) return Change::kNone;
      auto replacement = MakeLine(existingKey + "=" + std::string(value));
      if (!replacement) return Change::kRefused;
      line.raw = std::move(replacement->raw);
      line.text = std::move(replacement->text);
      return Change::kMade;
    }
    auto entry = MakeLine(std::string(key) + "=" + std::string(value));
    if (!entry) return Change::kRefused;
    // After the section's last non-blank line, so blank lines keep separating sections.
    std::size_t at = span->end;
    while (at > span->header + 1 && Trim(doc.lines[at - 1].text).empty()) --at;
    InsertLine(doc, at, std::move(*entry));
    return Change::kMade;
  });
}

bool IniFile::DeleteKey(std::string_view section, std::string_view key) {
  return Apply([&](Document& doc) {
    auto span = FindSection(doc, section);
    if (!span) return Change::kNone;
    auto at = FindKey(doc, *span, key);
    if (!at) return Change::kNone;
    doc.lines.erase(doc.lines.begin() + static_cast<std::ptrdiff_t>(*at));
    return Change::kMade;
  });
}

bool IniFile::DeleteSection(std::string_view section) {
  return Apply([&](Document& doc) {
    auto span = FindSection(doc, section);
    if (!span) return Change::kNone;
    doc.lines.erase(doc.lines.begin() + static_cast<std::ptrdiff_t>(span->header),
                    doc.lines.begin() + static_cast<std::ptrdiff_t>(span->end));
    return Change::kMade;
  });
}

}  // namespace zel
