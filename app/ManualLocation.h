#pragma once

#include <string>

namespace zel {

// Where the HTML manual of the running program is: an installed program (bin/ of a prefix)
// has it in share/doc/zel/manual/ of the same prefix; a program run from its build tree
// beside the tree's doc/manual/. Empty when neither exists.
std::string ManualIndexPath(const std::string& executablePath);

}  // namespace zel
