#include "base/ShiftJis.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>

namespace zel {

namespace {

// glibc's "CP932" (not "SHIFT_JIS") knows the Windows extensions and round-trips "～" and
// half-width katakana.
constexpr const char* kCp932 = "CP932";
constexpr const char* kUtf8 = "UTF-8";

// Converts with one iconv descriptor; with `lossy` every byte that cannot be converted is
// written as "?" and skipped, otherwise the first such byte fails the conversion.
bool Convert(const char* to, const char* from, std::string_view in, std::string& out, bool lossy) {
  out.clear();
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  char* inPtr = const_cast<char*>(in.data());
  std::size_t inLeft = in.size();
  char buffer[256];
  bool ok = true;
  while (inLeft > 0) {
    char* outPtr = buffer;
    std::size_t outLeft = sizeof buffer;
    std::size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
    if (rc != static_cast<std::size_t>(-1)) continue;
    if (errno == E2BIG) continue;
    // EILSEQ or EINVAL (a character cut off at the end).
    if (!lossy) {
      ok = false;
      break;
    }
    out += '?';
    ++inPtr;
    --inLeft;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  iconv_close(cd);
  if (!ok) out.clear();
  return ok;
}

}  // namespace

bool Utf8ToCp932(std::string_view utf8, std::string& cp932) {
  return Convert(kCp932, kUtf8, utf8, cp932, false);
}

std::string FirstCharacterWithoutCp932(std::string_view utf8) {
  std::string ignored;
  std::size_t at = 0;
  while (at < utf8.size()) {
    // The length of a UTF-8 sequence from its lead byte; a stray byte counts alone.
    const auto lead = static_cast<unsigned char>(utf8[at]);
    std::size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    length = std::min(length, utf8.size() - at);
    const std::string_view character = utf8.substr(at, length);
    if (!Utf8ToCp932(character, ignored)) return std::string(character);
    at += length;
  }
  return {};
}

bool Cp932ToUtf8(std::string_view cp932, std::string& utf8) {
  return Convert(kUtf8, kCp932, cp932, utf8, false);
}

std::string Cp932ToUtf8Lossy(std::string_view cp932) {
  std::string utf8;
  Convert(kUtf8, kCp932, cp932, utf8, true);
  return utf8;
}

}  // namespace zel
