#pragma once

#include <cstdint>
#include <string>

namespace zel {

// One numeric array of an array file, as a window lists it: its name ("" for the only array
// of a .npy file, "s.ch1" for a struct field of a .mat file), its rows and columns and its
// element type as the file names it ("f8", "double").
struct ArrayEntry {
  std::string name;
  uint64_t rows = 0;
  uint64_t columns = 0;
  std::string type;
};

}  // namespace zel
