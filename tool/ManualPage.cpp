/*
 * Builds two texts from the tool's command table: a roff manual page and a bash completion script.
 * Both walk the same ToolCommand list and its OptionSpec entries, so a command or option added to
 * the table appears in both. Text taken from the table passes through Roff, so it cannot be read
 * as roff requests or escapes. The fixed sections are written already escaped.
 */
#include "tool/ManualPage.h"

#include <map>

#include "app/AppInfo.h"

namespace zel {

namespace {

// Text as roff reads it: backslashes escaped, dashes as minus signs, no line starting with a
// control character.
std::string Roff(const std::string& text) {
  std::string out;
  bool lineStart = true;
  for (char c : text) {
    // roff reads a line that starts with '.' or '\'' as a request. The zero-width \& in front
    // keeps it as text, so ".zel files" at a line start becomes "\&.zel files".
    if (lineStart && (c == '.' || c == '\'')) out += "\\&";
    if (c == '\\') {
      // A bare backslash would begin a roff escape; \e prints a literal backslash instead.
      out += "\\e";
    } else if (c == '-') {
      // A plain '-' may be set as a hyphen, and option names copied from the rendered page would
      // then no longer work.
      out += "\\-";
    } else {
      out += c;
    }
    // Only a newline starts a new line. lineStart begins true, so the first character of every
    // text is also guarded.
    lineStart = c == '\n';
  }
  return out;
}

// A paragraph of help text: its line breaks were made for a terminal, roff fills it again.
std::string Paragraph(const std::string& text) {
  // The help text's own line breaks stay as plain newlines, and roff refills them into the
  // paragraph that .PP starts.
  return ".PP\n" + Roff(text) + "\n";
}

std::string OptionHead(const OptionSpec& o) {
  // \fB switches to bold for the option name, \fI to italic for its value name, and \fR back to
  // regular.
  std::string head = "\\fB" + Roff(o.name) + "\\fR";
  if (!o.valueName.empty()) head += " \\fI" + Roff(o.valueName) + "\\fR";
  return head;
}

// These lines are written already escaped, with \- for dashes, and are appended without Roff,
// which would escape their backslashes a second time.
constexpr const char* kExamples[] = {
    "zeltool new sweep.zel \\-\\-total 10mS",
    "zeltool sine sweep.zel \\-\\-period 4mS \\-\\-t1 1mS \\-\\-t0 0uS \\-\\-v1 2 \\-\\-v0 0.5 "
    "\\-\\-repeat 4",
    "zeltool rect sweep.zel \\-\\-start 5mS \\-\\-period 2mS \\-\\-t1 0nS \\-\\-t2 100uS "
    "\\-\\-t3 0nS \\-\\-t4 150uS \\-\\-t0 0nS \\-\\-v1 5 \\-\\-v2 \\-5 \\-\\-repeat 8 \\-\\-op add",
    "zeltool output sweep.zel \\-\\-range 0..10 \\-\\-mode repeat \\-\\-repeat 3",
    "zeltool info sweep.zel \\-\\-json",
    "zeltool render sweep.zel sweep.png",
    "zeltool upload sweep.zel \\-\\-start",
};

}  // namespace

std::string ZeltoolManualPage(const std::vector<ToolCommand>& commands) {
  std::string page = ".TH ZELTOOL 1 \"December 2026\" \"zeltool " +
                     std::string(ProgramVersionText()) +
                     "\" \"User Commands\"\n"
                     ".SH NAME\n"
                     "zeltool \\- create, edit and output ZEL waveform files from the command "
                     "line\n"
                     ".SH SYNOPSIS\n";
  // Each command gets one synopsis line, and .br forces the break between them.
  for (const ToolCommand& c : commands) {
    page += ".br\n\\fBzeltool " + Roff(c.name) + "\\fR " + Roff(c.synopsis) + "\n";
  }
  page +=
      ".br\n\\fBzeltool\\fR \\fICOMMAND\\fR \\fB\\-\\-help\\fR\n"
      ".br\n\\fBzeltool \\-\\-version\\fR\n"
      ".SH DESCRIPTION\n"
      "\\fBzeltool\\fR does the waveform work of \\fBzel\\fR(1) from the command line, for "
      "scripts and test benches. Every command fills the same dialog logic the window uses "
      "and presses its buttons, so samples, timing, settings and the stamps of the saved "
      "file are those the window would give.\n"
      ".PP\n"
      "Times are written with their unit right after the number (25mS, 1.5uS, 0nS; units "
      "nS, uS, mS, S in any letter case, the total time also M and H). Voltages and factors "
      "are plain decimals with an optional exponent written with E or D (2.5, \\-1E\\-3, "
      "5D\\-1).\n"
      ".PP\n"
      "Options are strict: an unknown option, a missing value, an option given twice or an "
      "extra argument is refused with the command's usage. Options may stand before, between "
      "or after the file names, as \\fB\\-\\-name\\fR \\fIvalue\\fR or "
      "\\fB\\-\\-name\\fR=\\fIvalue\\fR; \\fB\\-\\-\\fR ends them.\n"
      ".SH COMMANDS\n";
  for (const ToolCommand& c : commands) {
    page += ".SS \"zeltool " + Roff(c.name) + "\"\n";
    page += ".B zeltool " + Roff(c.name) + "\n" + Roff(c.synopsis) + "\n";
    // The summary is stored without a final stop, so one is appended here.
    page += Paragraph(c.summary + ".");
    if (!c.description.empty()) page += Paragraph(c.description);
    for (const OptionSpec& o : c.options) {
      // .TP makes a hanging tag: the option head goes on the next line, and the help text is
      // indented beneath it.
      page += ".TP\n" + OptionHead(o) + "\n" + Roff(o.help) + "\n";
    }
  }
  // .nf turns filling off, so each example stays on its own line until .fi.
  page += ".SH EXAMPLES\n.nf\n";
  for (const char* example : kExamples) page += std::string(example) + "\n";
  page +=
      ".fi\n"
      ".PP\n"
      "A 10 ms waveform with four sine periods, a burst of trapezoids added from 5 ms, "
      "played three times on the 0 V ... 10 V range.\n"
      ".SH ENVIRONMENT\n"
      ".TP\n.B ZELTOOL_TIME\n"
      "the calendar second (since 1970) that the stamps and the noise are drawn from, so "
      "that runs can be repeated exactly; by default the real clock.\n"
      ".TP\n.B ZEL_FTD2XX_LIBRARY\n"
      "the driver library to load instead of libftd2xx.so (a full path, or a name searched "
      "like any shared library), for instance the simulated QDM\\-359 "
      "/usr/lib/zel/libqdm359sim.so.\n"
      ".TP\n.B QDM359_SIM_CONFIG\n"
      "the simulated QDM\\-359's configuration file: its devices, faults and link speed; read "
      "again whenever it changes.\n"
      ".TP\n.B QDM359_SIM_TRACE\n"
      "a file the simulated QDM\\-359 writes every driver call and frame to.\n"
      ".TP\n.BR XDG_CONFIG_HOME \", \" XDG_CONFIG_DIRS\n"
      "where ZEL.INI is found (see FILES).\n"

      ".SH EXIT STATUS\n"
      ".TP\n.B 0\ndone.\n"
      ".TP\n.B 1\nrefused or failed, with the dialog's message (or a clear one) and the "
      "system's reason on standard error; no file written.\n"
      ".TP\n.B 2\na wrong command line, with the command's usage.\n"
      ".SH FILES\n"
      ".TP\n.I ~/.config/zel/ZEL.INI\n"
      "the settings shared with the window ($XDG_CONFIG_HOME/zel/ZEL.INI), made on the first "
      "start from the first zel/ZEL.INI in $XDG_CONFIG_DIRS (/etc/xdg/zel/ZEL.INI); a ZEL.INI "
      "beside the executable is used instead when it exists.\n"
      ".TP\n.I /usr/lib/zel/libqdm359sim.so\n"
      "the simulated QDM\\-359.\n"
      ".TP\n.I /usr/share/bash\\-completion/completions/zeltool\n"
      "the completion of commands and options in bash (\\fBzeltool completion bash\\fR prints "
      "it).\n"
      ".SH SEE ALSO\n"
      ".BR zel (1),\n"
      ".BR zel\\-file (5)\n";
  return page;
}

// The script's function completes the first word from the command names and the two global flags.
// For later words it first matches "command:previous word" to complete an option's value. Failing
// that, it offers the command's flags for words starting with '-' and file names otherwise.
std::string ZeltoolBashCompletion(const std::vector<ToolCommand>& commands) {
  // The options whose value is one of a few words (the commands check the same words).
  static const std::map<std::string, std::string> kChoices = {
      {"--op", "replace add subtract multiply"},
      {"--range", "-5..5 0..10"},
      {"--control", "remote trigger"},
      {"--trigger", "rising falling"},
      {"--mode", "continuous repeat"},
      {"--interpolation", "none linear"},
      {"--delimiter", "comma tab semicolon space"},
      {"--window", "hann rect flattop"},
  };
  // Names are space-separated because compgen -W splits its word list on spaces.
  std::string names;
  for (const ToolCommand& c : commands) names += (names.empty() ? "" : " ") + c.name;
  std::string script =
      "# bash completion for zeltool, made by `zeltool completion bash` from its command "
      "table\n"
      "_zeltool() {\n"
      "  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}\n"
      "  if [ \"$COMP_CWORD\" -eq 1 ]; then\n"
      "    COMPREPLY=($(compgen -W \"" +
      names +
      " --help --version\" -- \"$cur\"))\n"
      "    return\n"
      "  fi\n"
      "  local options=\"--help\"\n"
      "  case \"${COMP_WORDS[1]}:$prev\" in\n";
  std::string optionLists;
  for (const ToolCommand& c : commands) {
    // Every command offers --help, even one whose table lists no options.
    std::string flags = "--help";
    for (const OptionSpec& o : c.options) {
      flags += " " + o.name;
      // A flag without a value name takes no value, so it needs no value case.
      if (o.valueName.empty()) continue;
      script += "    " + c.name + ":" + o.name + ")\n";
      // Example: "--range" completes to "-5..5" or "0..10".
      if (const auto choice = kChoices.find(o.name); choice != kChoices.end()) {
        script += "      COMPREPLY=($(compgen -W \"" + choice->second + "\" -- \"$cur\"))\n";
      } else if (o.valueName.find('.') != std::string::npos) {
        script += "      COMPREPLY=($(compgen -f -- \"$cur\"))\n";
      } else {
        script += "      COMPREPLY=()\n";  // a number or a time: nothing to offer
      }
      // "return ;;" ends the function after a value case, so the flag or file fallback below does
      // not overwrite COMPREPLY.
      script += "      return ;;\n";
    }
    // These per-command flag lists fill the second case statement, which sets $options for words
    // that begin with '-'.
    optionLists += "    " + c.name + ") options=\"" + flags + "\" ;;\n";
  }
  script +=
      "  esac\n"
      "  case \"${COMP_WORDS[1]}\" in\n" +
      optionLists +
      "  esac\n"
      "  if [[ $cur == -* ]]; then\n"
      "    COMPREPLY=($(compgen -W \"$options\" -- \"$cur\"))\n"
      "  else\n"
      "    COMPREPLY=($(compgen -f -- \"$cur\"))\n"
      "  fi\n"
      "}\n"
      "complete -o filenames -F _zeltool zeltool\n";
  return script;
}

}  // namespace zel
