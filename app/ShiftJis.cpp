#include "app/ShiftJis.h"

#include <iconv.h>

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

bool Cp932ToUtf8(std::string_view cp932, std::string& utf8) {
  return Convert(kUtf8, kCp932, cp932, utf8, false);
}

std::string Cp932ToUtf8Lossy(std::string_view cp932) {
  std::string utf8;
  Convert(kUtf8, kCp932, cp932, utf8, true);
  return utf8;
}

}  // namespace zel
