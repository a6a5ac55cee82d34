#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "file/WaveformFile.h"
#include "model/CTAMDoc.h"
#include "tests/ScratchFolder.h"

namespace zel {

// What one run of the tool gave.
struct ToolOutcome {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs the built zeltool in a fresh folder and reads back its files.
class ToolTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(dir_.empty()); }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  // Runs zeltool with these arguments in the test's folder; `env` adds variables, `input`
  // is its standard input (empty: none).
  ToolOutcome Run(const std::vector<std::string>& args,
                  const std::vector<std::pair<std::string, std::string>>& env = {},
                  const std::string& input = {}) const {
    const std::string out = Path(".out"), err = Path(".err"), in = Path(".in");
    {
      std::ofstream file(in, std::ios::binary);
      file << input;
    }
    const pid_t pid = fork();
    if (pid == 0) {
      if (chdir(dir_.c_str()) != 0) _exit(126);
      // Settings of the test's own, never the user's.
      setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
      for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
      if (!freopen(out.c_str(), "w", stdout) || !freopen(err.c_str(), "w", stderr) ||
          !freopen(in.c_str(), "r", stdin))
        _exit(126);
      std::vector<char*> argv = {const_cast<char*>(ZELTOOL_PROGRAM)};
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(ZELTOOL_PROGRAM, argv.data());
      _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ToolOutcome outcome;
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    outcome.out = Read(out);
    outcome.err = Read(err);
    return outcome;
  }

  // Runs and expects success.
  std::string Ok(const std::vector<std::string>& args,
                 const std::vector<std::pair<std::string, std::string>>& env = {}) const {
    const ToolOutcome o = Run(args, env);
    EXPECT_EQ(o.exitCode, 0) << args[0] << ": " << o.err;
    return o.out;
  }

  static std::string Read(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
  }

  // The samples and everything else of a waveform file.
  std::vector<double> Load(const std::string& name, WaveformFileContents& contents) const {
    std::vector<double> samples(MaxSamples);
    const FileResult r = ReadWaveformFile(Path(name), samples, 0, contents);
    EXPECT_TRUE(r.ok) << r.message;
    samples.resize(contents.header.sampleCount);
    return samples;
  }

  testing_support::ScratchFolder folder_;
  const std::filesystem::path& dir_ = folder_.path();
};

}  // namespace zel
