#include "app/IniFile.h"

#include <cerrno>
#include <cstdio>
#include <optional>
#include <vector>

#include "app/ShiftJis.h"

namespace zel {

namespace {

// One line of the file: its bytes as they are on disk (CP932, without the line end), the
// same text decoded for parsing, and the line end it had ("\r\n", "\n" or none at the end).
struct Line {
  std::string raw;
  std::string text;
  std::string ending;
};

struct Document {
  std::vector<Line> lines;
  std::string newline = "\n";  // for added lines: the file's own convention when it has one
};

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
  Document doc;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    if (errno == ENOENT) return doc;
    return std::nullopt;
  }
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

bool Save(const std::string& path, const Document& doc) {
  std::string bytes;
  for (const Line& line : doc.lines) bytes += line.raw + line.ending;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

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

// Inserts a line before `at`, giving the line before it an ending if it was the last one.
void InsertLine(Document& doc, std::size_t at, Line line) {
  line.ending = doc.newline;
  if (at > 0 && doc.lines[at - 1].ending.empty()) doc.lines[at - 1].ending = doc.newline;
  doc.lines.insert(doc.lines.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
}

// A name or value that would change the file's structure when written out.
bool BreaksLine(std::string_view s) {
  return s.find_first_of("\r\n") != std::string_view::npos;
}

}  // namespace

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view defaultValue) const {
  std::optional<Document> doc = Load(path_);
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
  std::optional<Document> doc = Load(path_);
  if (!doc) return false;

  auto span = FindSection(*doc, section);
  if (!span) {
    auto header = MakeLine("[" + std::string(section) + "]");
    auto entry = MakeLine(std::string(key) + "=" + std::string(value));
    if (!header || !entry) return false;
    InsertLine(*doc, doc->lines.size(), std::move(*header));
    InsertLine(*doc, doc->lines.size(), std::move(*entry));
    return Save(path_, *doc);
  }
  if (auto at = FindKey(*doc, *span, key)) {
    Line& line = doc->lines[*at];
    // The key keeps the spelling it has in the file; only the value changes.
    std::string existingKey(KeyOf(line)->key);
    if (KeyOf(line)->value == value) return true;
    auto replacement = MakeLine(existingKey + "=" + std::string(value));
    if (!replacement) return false;
    line.raw = std::move(replacement->raw);
    line.text = std::move(replacement->text);
    return Save(path_, *doc);
  }
  auto entry = MakeLine(std::string(key) + "=" + std::string(value));
  if (!entry) return false;
  // After the section's last non-blank line, so blank lines keep separating sections.
  std::size_t at = span->end;
  while (at > span->header + 1 && Trim(doc->lines[at - 1].text).empty()) --at;
  InsertLine(*doc, at, std::move(*entry));
  return Save(path_, *doc);
}

bool IniFile::DeleteKey(std::string_view section, std::string_view key) {
  std::optional<Document> doc = Load(path_);
  if (!doc) return false;
  auto span = FindSection(*doc, section);
  if (!span) return true;
  auto at = FindKey(*doc, *span, key);
  if (!at) return true;
  doc->lines.erase(doc->lines.begin() + static_cast<std::ptrdiff_t>(*at));
  return Save(path_, *doc);
}

bool IniFile::DeleteSection(std::string_view section) {
  std::optional<Document> doc = Load(path_);
  if (!doc) return false;
  auto span = FindSection(*doc, section);
  if (!span) return true;
  doc->lines.erase(doc->lines.begin() + static_cast<std::ptrdiff_t>(span->header),
                   doc->lines.begin() + static_cast<std::ptrdiff_t>(span->end));
  return Save(path_, *doc);
}

}  // namespace zel
