#pragma once

#include <string>
#include <vector>

#include "tool/Options.h"

namespace zel {

class ExternalForm;

// The options that say how to read a table or a sound file for import.
std::vector<OptionSpec> TableDataOptions();

// Reads DATA (a text table or a WAV file) as the table import step does, with the choices
// of the command line, and hands the chosen column or channel to the conversion form.
// False after printing the refusal; a usage error for options that do not fit the file.
bool LoadTableData(const ParsedOptions& o, const std::string& path, ExternalForm& form);

// Whether any of the table options was given (they do not apply to a .zel file).
bool HasTableDataOption(const ParsedOptions& o);

}  // namespace zel
