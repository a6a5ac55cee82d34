#pragma once

#include <array>
#include <cstdint>

namespace zel {

// The main frame's four editing flags. Only editAllowed has an effect (the edit lock); the
// three further flags are carried through the waveform file unchanged. A default value is
// the state for New and for a file without stored editing state.
struct EditingFlags {
  uint8_t furtherFlag1 = 1;
  uint8_t editAllowed = 1;
  uint8_t furtherFlag2 = 1;
  uint8_t furtherFlag3 = 0;

  // The file's header words 44, 48, 52, 56. The first three are stored inverted (1 when the
  // flag is cleared; word 48 is the file's editLocked), the last as it is; every word is 0
  // or 1.
  std::array<int32_t, 4> ToFileWords() const {
    return {furtherFlag1 ? 0 : 1, editAllowed ? 0 : 1, furtherFlag2 ? 0 : 1, furtherFlag3 ? 1 : 0};
  }
  // Any nonzero word counts as 1.
  static EditingFlags FromFileWords(const std::array<int32_t, 4>& w) {
    EditingFlags f;
    f.furtherFlag1 = w[0] != 0 ? 0 : 1;
    f.editAllowed = w[1] != 0 ? 0 : 1;
    f.furtherFlag2 = w[2] != 0 ? 0 : 1;
    f.furtherFlag3 = w[3] != 0 ? 1 : 0;
    return f;
  }
  bool operator==(const EditingFlags&) const = default;
};

}  // namespace zel
