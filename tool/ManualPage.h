#pragma once

#include <string>
#include <vector>

#include "tool/ToolCommand.h"

namespace zel {

// zeltool(1) in roff, made from the command table itself (every command's synopsis,
// description and options), so the installed manual always says what the program does.
std::string ZeltoolManualPage(const std::vector<ToolCommand>& commands);

// A bash completion script for zeltool from the same table: command names, each command's
// options, the values of the options that take one of a few words, file names elsewhere.
std::string ZeltoolBashCompletion(const std::vector<ToolCommand>& commands);

}  // namespace zel
