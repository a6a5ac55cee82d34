#pragma once

#include <string>

#include "instrument/DriverLibrary.h"

namespace zel {

// Why nothing can be output, in the program's words, naming the library file and the variable
// that chooses another one: "ドライバライブラリ libftd2xx.so を読み込めません。…"; for a loaded
// library, which one the output goes through. Empty when no load was tried.
std::string DriverStateText(const DriverLibraryStatus& status);

}  // namespace zel
