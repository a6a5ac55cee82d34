#pragma once

#include <matio.h>

#include <string>

namespace zel {

// libmatio's entry points that the .mat reader uses, bound when a .mat file is first read.
struct MatLibrary {
  decltype(&::Mat_Open) open = nullptr;
  decltype(&::Mat_Close) close = nullptr;
  decltype(&::Mat_VarReadNextInfo) readNextInfo = nullptr;
  decltype(&::Mat_VarRead) read = nullptr;
  decltype(&::Mat_VarFree) free = nullptr;
  decltype(&::Mat_VarGetNumberOfFields) fieldCount = nullptr;
  decltype(&::Mat_VarGetStructFieldnames) fieldNames = nullptr;
  decltype(&::Mat_VarGetStructFieldByName) fieldByName = nullptr;
};

// The bound library, or nullptr with the reason in why when it cannot be loaded.
const MatLibrary* BindMatLibrary(std::string& why);

}  // namespace zel
