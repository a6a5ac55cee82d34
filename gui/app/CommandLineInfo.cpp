/*
 * Builds the help and version texts and turns the arguments after the program name into one of
 * three outcomes: start with an optional file, print a text, or refuse. ParseZelCommandLine walks
 * the arguments once from left to right, and FindQtOption checks each dash argument it does not
 * know against a table of Qt's options. Help and version return at once, so arguments after them
 * are never checked. A value for a Qt option is skipped either in the same argument after "=" or
 * as the next argument.
 */
#include "gui/app/CommandLineInfo.h"

#include "app/AppInfo.h"
#include "instrument/DriverLibrary.h"

namespace zel {

std::string ZelHelpText() {
  // The first piece is a std::string so that the following + operators join C strings and the
  // driver library names onto it.
  return std::string(
             "Usage: zel [FILE.zel]\n"
             "\n"
             "ZEL creates and edits arbitrary waveforms (up to 262144 voltage samples at one\n"
             "sampling time) and writes them to the QDM-359 USB arbitrary waveform generator.\n"
             "FILE.zel, when given, is opened at start. zeltool does the same work from the\n"
             "command line.\n"
             "\n"
             "Options:\n"
             "  -h, --help  show this help and exit\n"
             "  --version   show the version and exit\n"
             "  --          what follows is a file name, even when it starts with -\n"
             "Qt's standard options (-platform, -style, -session, -display, ...) are\n"
             "passed to Qt; any other option is refused with exit status 2.\n"
             "\n"
             "Files:\n"
             "  ~/.config/zel/ZEL.INI  the settings ($XDG_CONFIG_HOME/zel/ZEL.INI), made on the\n"
             "                         first start from the first zel/ZEL.INI in\n"
             "                         $XDG_CONFIG_DIRS (/etc/xdg/zel/ZEL.INI); a ZEL.INI\n"
             "                         beside the executable is used instead when it exists\n"
             "\n"
             "Environment:\n"
             "  ") +
         kDeviceLibraryVariable + "  the driver library to load instead of " + kDeviceLibraryName +
         ",\n"
         "                      e.g. lib/zel/libqdm359sim.so of the installation, the\n"
         "                      simulated QDM-359\n";
}

std::string ZelVersionText() {
  return std::string("zel ") + ProgramVersionText() +
         "\n"
         "QDM-359 waveform editor and writer.\n"
         "Copyright (c) 2026 The ZEL developers. MIT License.\n";
}

namespace {

// Qt's standard command-line options (QGuiApplication, QApplication and the xcb platform),
// with whether each takes a value. Desktop sessions restart programs with -session.
struct QtOption {
  const char* name;
  bool takesValue;
};
constexpr QtOption kQtOptions[] = {
    {"platform", true},
    {"platformpluginpath", true},
    {"platformtheme", true},
    {"plugin", true},
    {"qwindowgeometry", true},
    {"qwindowicon", true},
    {"qwindowtitle", true},
    {"reverse", false},
    {"session", true},
    {"style", true},
    {"stylesheet", true},
    {"widgetcount", false},
    {"display", true},
    {"geometry", true},
    {"name", true},
    {"title", true},
    {"visual", true},
    {"ncols", true},
    {"cmap", false},
    {"nograb", false},
    {"dograb", false},
    {"sync", false},
    {"qmljsdebugger", true},
};

// The Qt option an argument names ("-style", "--style", "-style=fusion"), or nullptr.
const QtOption* FindQtOption(const std::string& argument, bool& valueAttached) {
  // A leading "--" strips two characters and anything else strips one, so "--style=fusion" and
  // "-style=fusion" both give "style=fusion", which is then cut at "=" to "style".
  std::string name = argument.substr(argument.rfind("--", 0) == 0 ? 2 : 1);
  const std::size_t equals = name.find('=');
  valueAttached = equals != std::string::npos;
  if (valueAttached) name.resize(equals);
  for (const QtOption& option : kQtOptions) {
    // A flag that takes no value does not match when "=" is attached: "-reverse=x" gives nullptr
    // and is refused as unrecognized.
    if (name == option.name && (option.takesValue || !valueAttached)) return &option;
  }
  return nullptr;
}

ZelCommandLine Refusal(const std::string& reason) {
  // The file index is left empty because a refusal never starts the window.
  return {ZelCommandLine::Action::kRefuse,
          "zel: " + reason +
              "\n"
              "Usage: zel [FILE.zel]\n"
              "Try 'zel --help' for more information.\n",
          std::nullopt};
}

}  // namespace

ZelCommandLine ParseZelCommandLine(const std::vector<std::string>& arguments) {
  ZelCommandLine result;
  bool filesOnly = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    // Arguments shorter than two characters count as file names, including the empty string and a
    // lone "-". After "--", "--help" is a file name too.
    if (filesOnly || a.size() < 2 || a[0] != '-') {
      // Only the first file name is kept as an index; any later ones are skipped without a
      // refusal.
      if (!result.file) result.file = i;
      continue;
    }
    if (a == "--") {
      filesOnly = true;
    } else if (a == "--help" || a == "-h") {
      return {ZelCommandLine::Action::kPrint, ZelHelpText(), std::nullopt};
    } else if (a == "--version") {
      return {ZelCommandLine::Action::kPrint, ZelVersionText(), std::nullopt};
    } else {
      bool valueAttached = false;
      const QtOption* option = FindQtOption(a, valueAttached);
      if (!option) return Refusal("unrecognized option '" + a + "'");
      // The ++i runs only for a value-taking option without "=" and skips its value. For
      // {"-style", "fusion", "a.zel"}, i becomes 1, the loop moves to 2, and "a.zel" is recorded
      // as file 2. A trailing "-style" is refused.
      if (option->takesValue && !valueAttached && ++i >= arguments.size()) {
        return Refusal("option '" + a + "' requires an argument");
      }
    }
  }
  return result;
}

}  // namespace zel
