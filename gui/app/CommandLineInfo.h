#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zel {

// The texts `zel --help` and `zel --version` print. They are answered before anything of the
// window system starts, so they work without a display.
std::string ZelHelpText();
std::string ZelVersionText();

// What zel's command line (without the program name) asks for: the help or version text to
// print, a refusal of an option it does not know (exit 2, with the reason and the usage), or
// the window, with the first file name given. Qt's own standard options (-platform, -style,
// -session, …) pass through to Qt; everything after "--" is a file name.
struct ZelCommandLine {
  enum class Action { kStart, kPrint, kRefuse };
  Action action = Action::kStart;
  std::string text;                 // printed on standard output (kPrint) or error (kRefuse)
  std::optional<std::size_t> file;  // index of the file argument (kStart)
};
ZelCommandLine ParseZelCommandLine(const std::vector<std::string>& arguments);

}  // namespace zel
