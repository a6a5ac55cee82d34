// Every file zeltool writes (the view's picture, the spectrum's lines and picture, the
// exported samples) goes through the one file writer: what is not a regular file is refused
// and stays as it was, a symbolic link stays a link, hard links keep sharing the file and a
// replaced file keeps its mode.
#include <sys/stat.h>
#include <unistd.h>

#include "tests/tool/ToolRun.h"

namespace zel {
namespace {

class ZeltoolTargets : public ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    Ok({"new", "w.zel", "--sampling", "1uS", "--count", "1000"});
    Ok({"formula", "w.zel", "--period", "1mS", "--expr", "sin(2*pi*t/T)"});
  }

  struct stat Lstat(const std::string& name) const {
    struct stat info {};
    EXPECT_EQ(::lstat(Path(name).c_str(), &info), 0) << name;
    return info;
  }
};

TEST_F(ZeltoolTargets, EveryKindOfTargetIsTreatedAsTheWaveformWriterTreatsIt) {
  const std::vector<std::vector<std::string>> commands = {
      {"render", "w.zel"},
      {"spectrum", "w.zel"},
      {"export", "w.zel"},
  };
  const char* const extension[] = {".png", ".png", ".csv"};
  for (std::size_t k = 0; k < commands.size(); ++k) {
    SCOPED_TRACE(commands[k][0]);
    const std::string ext = extension[k];
    const auto run = [&](const std::string& target) {
      std::vector<std::string> args = commands[k];
      args.push_back(target);
      return Run(args);
    };
    const std::string tag = commands[k][0];

    // A FIFO and a device node named through a link are refused and stay what they are.
    const std::string fifo = tag + "-fifo" + ext;
    ASSERT_EQ(::mkfifo(Path(fifo).c_str(), 0600), 0);
    EXPECT_EQ(run(fifo).exitCode, 1);
    EXPECT_TRUE(S_ISFIFO(Lstat(fifo).st_mode));
    const std::string device = tag + "-null" + ext;
    ASSERT_EQ(::symlink("/dev/null", Path(device).c_str()), 0);
    EXPECT_EQ(run(device).exitCode, 1);
    EXPECT_TRUE(S_ISLNK(Lstat(device).st_mode));
    struct stat null {};
    ASSERT_EQ(::stat("/dev/null", &null), 0);
    EXPECT_TRUE(S_ISCHR(null.st_mode));

    // Hard links keep sharing one file, which keeps its mode.
    const std::string first = tag + "-a" + ext, second = tag + "-b" + ext;
    std::ofstream(Path(first)) << "old";
    ASSERT_EQ(::link(Path(first).c_str(), Path(second).c_str()), 0);
    ASSERT_EQ(::chmod(Path(first).c_str(), 0640), 0);
    EXPECT_EQ(run(second).exitCode, 0);
    EXPECT_EQ(Lstat(first).st_ino, Lstat(second).st_ino);
    EXPECT_EQ(Lstat(first).st_nlink, 2u);
    EXPECT_EQ(Lstat(first).st_mode & 07777, 0640u);
    EXPECT_NE(Read(Path(first)), "old");

    // A link to a regular file stays a link; the file it names gets the new content.
    const std::string real = tag + "-real" + ext, link = tag + "-link" + ext;
    std::ofstream(Path(real)) << "old";
    ASSERT_EQ(::symlink(real.c_str(), Path(link).c_str()), 0);
    EXPECT_EQ(run(link).exitCode, 0);
    EXPECT_TRUE(S_ISLNK(Lstat(link).st_mode));
    EXPECT_NE(Read(Path(real)), "old");
  }
}

}  // namespace
}  // namespace zel
