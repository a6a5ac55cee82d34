#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "import/ArrayEntry.h"

namespace zel {

// "MATLAB 5.0 MAT-file" or "MATLAB 7.3 MAT-file" (HDF5) at the start of `head`.
bool LooksLikeMat(std::string_view head);

// The real numeric variables of a MATLAB file, read through libmatio: 1-D or 2-D arrays,
// and those inside scalar structs as "s.ch1". False with the reason for a window.
bool ListMatVariables(const std::filesystem::path& path, std::vector<ArrayEntry>& variables,
                      std::string& message);

// Reads column `column` (from 1) of the variable `name` (a struct field as "s.ch1") into the
// first values.size() rows; integers become the numbers stored. False with the reason, which
// lists the variables found when `name` is not one of them.
bool ReadMatColumn(const std::filesystem::path& path, const std::string& name, uint64_t column,
                   std::span<double> values, std::size_t& count, bool& truncated,
                   std::string& message);

}  // namespace zel
