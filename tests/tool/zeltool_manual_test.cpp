// zeltool's manual page and shell completion, both made from its command table: every
// command's every option is in its section of `man zeltool` and completes in bash.
#include <regex>
#include <set>
#include <sstream>

#include "tests/tool/ToolRun.h"

namespace zel {
namespace {

// Adds two helpers to ToolTest. One reads the command table back through zeltool's own help
// output. The other runs the generated bash completion function in a child shell and collects what
// it offers.
class ZeltoolManual : public ToolTest {
 protected:
  // The commands and, per command, its options, as each command's --help lists them.
  std::map<std::string, std::vector<std::string>> CommandsFromHelp() const {
    // Commands map to their options. std::map keeps them sorted by name, and each name appears
    // once even if help listed it twice.
    std::map<std::string, std::vector<std::string>> commands;
    // The command list is the block of lines after the "Commands:" line, up to the first empty
    // line.
    std::istringstream list(Ok({"--help"}));
    std::string line;
    bool inList = false;
    while (std::getline(list, line)) {
      if (line == "Commands:") {
        inList = true;
      } else if (inList && line.empty()) {
        break;
      } else if (inList) {
        // The name runs from column 2 to the next space, so "  sine  ..." gives "sine". operator[]
        // enters the command with an empty option list, which the second loop fills.
        commands[line.substr(2, line.find(' ', 2) - 2)];
      }
    }
    for (auto& [name, options] : commands) {
      std::istringstream help(Ok({name, "--help"}));
      // Only lines that begin with exactly two spaces and then "--" count as options. Option names
      // in prose or in deeper-indented lines are not picked up.
      const std::regex option("^  (--[a-z0-9-]+)");
      std::smatch m;
      while (std::getline(help, line)) {
        if (std::regex_search(line, m, option)) options.push_back(m[1]);
      }
    }
    return commands;
  }

  // What bash offers for the words typed so far (the last one being completed).
  std::set<std::string> Complete(const std::string& script, const std::string& words) const {
    const std::string path = Path("completion.bash");
    testing_support::ScratchFolder::Write(path, script);
    // bash sources the script and sets COMP_WORDS from `words` as shell syntax, so `""` is one
    // empty word. COMP_CWORD is set to the last index, then _zeltool runs and each COMPREPLY entry
    // is printed on its own line. The cd makes file-name completion look in the scratch folder.
    const std::string command = "cd " + Path("") + " && bash -c 'source " + path +
                                "; COMP_WORDS=(" + words +
                                "); COMP_CWORD=$((${#COMP_WORDS[@]}-1)); _zeltool; printf "
                                "\"%s\\n\" \"${COMPREPLY[@]}\"' > " +
                                Path("reply");
    // A failed shell is only noted, so the reply file is still read and the set returned.
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::set<std::string> reply;
    std::istringstream in(Read(Path("reply")));
    std::string word;
    while (std::getline(in, word)) reply.insert(word);
    return reply;
  }
};

TEST_F(ZeltoolManual, EveryOptionOfEveryCommandIsInTheManualAndCompletes) {
  const std::string page = Ok({"--man-page"});
  const std::string script = Ok({"completion", "bash"});
  const auto commands = CommandsFromHelp();
  // These lower bounds catch a help format that no longer parses, which would otherwise leave the
  // loops below with nothing to check.
  ASSERT_GE(commands.size(), 15u);
  ASSERT_TRUE(commands.count("sine"));
  EXPECT_GE(commands.at("sine").size(), 10u);
  for (const char* section : {".SH SYNOPSIS", ".SH EXAMPLES", ".SH ENVIRONMENT", ".SH EXIT STATUS",
                              ".SH FILES", ".SH SEE ALSO", "ZELTOOL_TIME", "ZEL_FTD2XX_LIBRARY",
                              "QDM359_SIM_CONFIG", "XDG_CONFIG_HOME"}) {
    EXPECT_NE(page.find(section), std::string::npos) << section;
  }
  // Completing an empty word right after "zeltool" must offer every command name.
  const std::set<std::string> names = Complete(script, "zeltool \"\"");
  for (const auto& [name, options] : commands) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(names.count(name));
    const std::size_t start = page.find(".SS \"zeltool " + name + "\"\n");
    ASSERT_NE(start, std::string::npos);
    // The section runs from this command's .SS heading to the next .SS. For the last command find
    // gives npos, and substr then takes the rest of the page.
    const std::string section = page.substr(start, page.find(".SS ", start + 4) - start);
    const std::set<std::string> offered = Complete(script, "zeltool " + name + " --");
    for (const std::string& option : options) {
      std::string roff;
      // roff writes a hyphen as "\-", so "--op" must appear in bold as "\fB\-\-op\fR".
      for (char c : option) roff += c == '-' ? std::string("\\-") : std::string(1, c);
      EXPECT_NE(section.find("\\fB" + roff + "\\fR"), std::string::npos) << option;
      EXPECT_TRUE(offered.count(option)) << option;
    }
  }
  // Values from the option's own words, file names where a file goes.
  EXPECT_EQ(Complete(script, "zeltool sine w.zel --op s"), std::set<std::string>{"subtract"});
  // An empty file is enough for file-name completion of "wa" to find a match.
  testing_support::ScratchFolder::Write(Path("wave.zel"), "");
  EXPECT_EQ(Complete(script, "zeltool sine w.zel --output wa"), std::set<std::string>{"wave.zel"});
}

TEST_F(ZeltoolManual, CompletionKnowsOnlyBash) {
  // An unknown shell is a usage error: exit 2, with the reason on standard error only.
  const ToolOutcome zsh = Run({"completion", "zsh"});
  EXPECT_EQ(zsh.exitCode, 2);
  EXPECT_NE(zsh.err.find("only bash is known"), std::string::npos);
  EXPECT_TRUE(zsh.out.empty());
}

}  // namespace
}  // namespace zel

namespace zel {
namespace {

// The numpy example of zel-file(5), as a user would paste it, reads a file zeltool wrote.
TEST_F(ZeltoolManual, TheFileFormatPagesNumpyExampleReadsARealFile) {
  // The page is read from the source tree, not from zeltool's output.
  const std::string page = Read(std::string(ZEL_SOURCE_DIR) + "/packaging/man/zel-file.5");
  const std::size_t start = page.find("import numpy");
  ASSERT_NE(start, std::string::npos);
  // The example ends at the ".fi" that closes its no-fill block.
  std::string example = page.substr(start, page.find("\n.fi", start) - start);
  // Each "\-" loses its backslash, so Python sees plain minus signs as a pasted copy would.
  for (std::size_t at; (at = example.find("\\-")) != std::string::npos;) example.erase(at, 1);
  testing_support::ScratchFolder::Write(Path("example.py"), example + "\n");

  Ok({"new", "wave.zel", "--sampling", "1uS", "--count", "1000"});
  Ok({"ramp", "wave.zel", "--period", "1mS", "--v0", "-2", "--v1", "3"});
  // Standard output and error go to one file, so a Python traceback shows in the assertion
  // message. std::system returns the wait status, which is 0 only on exit 0.
  const ToolOutcome run = [&] {
    const std::string command =
        "cd " + Path("") + " && /usr/bin/python3 example.py > numpy.out 2>&1";
    ToolOutcome o;
    o.exitCode = std::system(command.c_str());
    o.out = Read(Path("numpy.out"));
    return o;
  }();
  ASSERT_EQ(run.exitCode, 0) << run.out;
  // The ramp is 1000 samples of 1 uS from -2 V towards 3 V in steps of 0.005 V, so the first
  // sample is -2.0 and the last is -2 + 999 × 0.005 = 2.995.
  EXPECT_EQ(run.out, "1000000 1000 1000 -2.0 2.995\n");
}

}  // namespace
}  // namespace zel
