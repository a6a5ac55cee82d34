#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zel {

// One option a command accepts: "--period" with a value, or a flag such as "--json".
struct OptionSpec {
  std::string name;       // with the leading dashes
  std::string valueName;  // empty for a flag
  std::string help;
};

// The arguments of one command after strict parsing: every option known, every value
// present, no option given twice, the number of positional arguments within bounds.
class ParsedOptions {
 public:
  bool Has(const std::string& name) const { return values_.count(name) != 0; }
  // The option's value; nothing when it was not given.
  std::optional<std::string> Value(const std::string& name) const;
  const std::vector<std::string>& Positionals() const { return positionals_; }
  // The options given, in command-line order.
  const std::vector<std::string>& Order() const { return order_; }

 private:
  friend bool ParseOptions(const std::vector<std::string>& args,
                           const std::vector<OptionSpec>& optionSpecs, std::size_t minPositionals,
                           std::size_t maxPositionals, ParsedOptions& out, std::string& error);
  std::map<std::string, std::string> values_;
  std::vector<std::string> positionals_;
  std::vector<std::string> order_;
};

// Options may come before, between or after the positional arguments, as "--name value" or
// "--name=value"; "--" ends the options. A single "-" counts as a positional (it may name
// standard output). False with a message naming the offending argument.
bool ParseOptions(const std::vector<std::string>& args, const std::vector<OptionSpec>& optionSpecs,
                  std::size_t minPositionals, std::size_t maxPositionals, ParsedOptions& out,
                  std::string& error);

// The options block of a command's help: one line per option, its value name and its help.
std::string OptionsHelp(const std::vector<OptionSpec>& optionSpecs);

}  // namespace zel
