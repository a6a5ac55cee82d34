#include "gui/app/CommandLineInfo.h"

#include "app/AppInfo.h"
#include "instrument/DriverLibrary.h"

namespace zel {

std::string ZelHelpText() {
  return std::string(
             "Usage: zel [FILE.zel]\n"
             "\n"
             "ZEL creates and edits arbitrary waveforms (up to 262144 voltage samples at one\n"
             "sampling time) and writes them to the QDM-359 USB arbitrary waveform generator.\n"
             "FILE.zel, when given, is opened at start. zeltool does the same work from the\n"
             "command line.\n"
             "\n"
             "Options:\n"
             "  --help     show this help and exit\n"
             "  --version  show the version and exit\n"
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

std::optional<std::string> InformationRequest(const std::vector<std::string>& arguments) {
  for (const std::string& a : arguments) {
    if (a == "--") break;
    if (a == "--help" || a == "-h") return ZelHelpText();
    if (a == "--version") return ZelVersionText();
  }
  return std::nullopt;
}

}  // namespace zel
