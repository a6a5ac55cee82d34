#pragma once

#include <string>
#include <string_view>

namespace zel {

// The program's texts are CP932 (Shift-JIS with the Windows extensions) in files and on
// the instrument, UTF-8 in memory. All conversions go through these functions.

// False when a character has no CP932 form.
bool Utf8ToCp932(std::string_view utf8, std::string& cp932);
// The first character (as UTF-8) that has no CP932 form; empty when the whole text has one.
std::string FirstCharacterWithoutCp932(std::string_view utf8);
// False when the bytes are not valid CP932.
bool Cp932ToUtf8(std::string_view cp932, std::string& utf8);
// For showing texts of unknown origin: every byte that does not decode becomes "?".
std::string Cp932ToUtf8Lossy(std::string_view cp932);

}  // namespace zel
