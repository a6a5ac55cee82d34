// A save interrupted while it wrote a file through in place is undone by the next zeltool
// command that opens the file, which says so.
#include <sys/stat.h>

#include "base/RollbackJournal.h"
#include "tests/tool/ToolRun.h"

namespace zel {
namespace {

using ZeltoolInterruptedSave = ToolTest;

TEST_F(ZeltoolInterruptedSave, AnOpenRollsBackAndSaysSo) {
  Ok({"new", "w.zel", "--sampling", "1uS", "--count", "1000"});
  const std::string old = Read(Path("w.zel"));
  struct stat identity {};
  ASSERT_EQ(::stat(Path("w.zel").c_str(), &identity), 0);
  const std::vector<uint8_t> journal = rollback_journal::Encode(identity, old);
  {
    std::ofstream out(rollback_journal::PathFor(Path("w.zel")), std::ios::binary);
    out.write(reinterpret_cast<const char*>(journal.data()),
              static_cast<std::streamsize>(journal.size()));
  }
  // What a killed write-through leaves: the new header over the old rest.
  std::string mixed = old;
  mixed[600] ^= 0x55;
  {
    std::ofstream out(Path("w.zel"), std::ios::binary | std::ios::in);
    out.write(mixed.data(), static_cast<std::streamsize>(mixed.size()));
  }
  const ToolOutcome info = Run({"info", "w.zel"});
  EXPECT_EQ(info.exitCode, 0) << info.err;
  EXPECT_NE(
      info.err.find("前回の保存が途中で中断されていたため、ファイルを保存前の内容に戻しました。"),
      std::string::npos)
      << info.err;
  EXPECT_EQ(Read(Path("w.zel")), old);
  EXPECT_FALSE(std::filesystem::exists(rollback_journal::PathFor(Path("w.zel"))));
  const ToolOutcome again = Run({"info", "w.zel"});
  EXPECT_EQ(again.err.find("前回の保存"), std::string::npos) << again.err;
}

}  // namespace
}  // namespace zel
