#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zel {

// The texts `zel --help` and `zel --version` print. They are answered before anything of the
// window system starts, so they work without a display.
std::string ZelHelpText();
std::string ZelVersionText();

// The text to print when the arguments (without the program name, up to "--") ask for help or
// the version; nullopt when the window is to start.
std::optional<std::string> InformationRequest(const std::vector<std::string>& arguments);

}  // namespace zel
