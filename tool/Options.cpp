/*
 * Parses a command's argument list strictly against its option specs and formats those specs as a
 * help block. ParseOptions is the only writer of a ParsedOptions. It resets the result, then walks
 * the arguments once, filling the value map, the order list and the positionals. The positional
 * count is checked only after the walk, so an unknown or repeated option is reported before a
 * count problem.
 */
#include "tool/Options.h"

#include <algorithm>

namespace zel {

// A flag that was given yields an empty string, not nothing, because ParseOptions stores an empty
// value for it.
std::optional<std::string> ParsedOptions::Value(const std::string& name) const {
  const auto it = values_.find(name);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

bool ParseOptions(const std::vector<std::string>& args, const std::vector<OptionSpec>& optionSpecs,
                  std::size_t minPositionals, std::size_t maxPositionals, ParsedOptions& out,
                  std::string& error) {
  // The reset comes first so that a failed parse never leaves options from an earlier call in
  // `out`.
  out = ParsedOptions();
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // After "--", and for "" or a lone "-", the argument is positional; any other argument
    // starting with '-', even "-x", is looked up as an option name.
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      out.positionals_.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    // Everything before the first '=' is the name: "--period=1=2" gives the name "--period" and
    // the value "1=2".
    const std::size_t equals = arg.find('=');
    const std::string name = arg.substr(0, equals);
    const auto optionSpec = std::find_if(optionSpecs.begin(), optionSpecs.end(),
                                         [&](const OptionSpec& s) { return s.name == name; });
    if (optionSpec == optionSpecs.end()) {
      error = "unknown option " + name;
      return false;
    }
    // This check comes before the value is taken, so a repeated option fails even when its second
    // use lacks a value.
    if (out.values_.count(name) != 0) {
      error = "option " + name + " given twice";
      return false;
    }
    std::string value;
    if (optionSpec->valueName.empty()) {
      if (equals != std::string::npos) {
        error = "option " + name + " takes no value";
        return false;
      }
    } else if (equals != std::string::npos) {
      value = arg.substr(equals + 1);
    } else if (i + 1 < args.size()) {
      // The next argument is taken even if it starts with '-': "--output --json" sets the output
      // to "--json".
      value = args[++i];
    } else {
      error = "option " + name + " needs a value (" + optionSpec->valueName + ")";
      return false;
    }
    out.values_[name] = value;
    out.order_.push_back(name);
  }
  if (out.positionals_.size() < minPositionals) {
    error = "missing argument";
    return false;
  }
  if (out.positionals_.size() > maxPositionals) {
    // positionals_[maxPositionals] is the first surplus argument: with a maximum of 1 and
    // arguments "a b", the message names b.
    error = "unexpected argument " + out.positionals_[maxPositionals];
    return false;
  }
  return true;
}

std::string OptionsHelp(const std::vector<OptionSpec>& optionSpecs) {
  std::size_t width = 0;
  std::vector<std::string> heads;
  for (const OptionSpec& s : optionSpecs) {
    heads.push_back(s.valueName.empty() ? s.name : s.name + " " + s.valueName);
    width = std::max(width, heads.back().size());
  }
  std::string text;
  for (std::size_t i = 0; i < optionSpecs.size(); ++i) {
    // Each head is padded to the widest plus two spaces: with heads "--json" (6) and "--period
    // TIME" (13), both help texts start after 17 characters.
    text += "  " + heads[i] + std::string(width - heads[i].size() + 2, ' ') + optionSpecs[i].help +
            "\n";
  }
  return text;
}

}  // namespace zel
