/*
 * Checks that ManualIndexPath, given an executable path, finds the manual's index.html in the
 * installed share/doc folder under the executable's own prefix or in the build tree's doc folder,
 * and gives an empty string when neither exists. Each case gets a fresh scratch folder holding
 * only its listed files.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "app/ManualLocation.h"
#include "tests/ScratchFolder.h"

namespace zel {
namespace {

using testing_support::ScratchFolder;

TEST(ManualLocation, InstalledBeforeBuildTreeAndNothingWhenMissing) {
  const struct {
    const char* name;
    std::vector<std::string> manuals;  // index.html files present
    std::string executable;
    std::string expected;  // "" for none
  } cases[] = {
      {"installed",
       {"usr/share/doc/zel/manual/index.html"},
       "usr/bin/zel",
       "usr/share/doc/zel/manual/index.html"},
      {"build tree", {"build/doc/manual/index.html"}, "build/zel", "build/doc/manual/index.html"},
      {"another prefix's manual is not ours",
       {"opt/share/doc/zel/manual/index.html"},
       "usr/bin/zel",
       ""},
      {"nothing built", {}, "b2/zel", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    for (const std::string& manual : c.manuals) {
      // Write needs the file's folder to exist, so the parent path is created first, not the file
      // itself.
      std::filesystem::create_directories((folder / manual).parent_path());
      ScratchFolder::Write(folder / manual, "<html></html>");
    }
    const std::string found = ManualIndexPath(folder.File(c.executable));
    // An empty expected value means nothing should be found, so it is compared with "" and not
    // turned into a scratch path.
    EXPECT_EQ(found, c.expected.empty() ? "" : folder.File(c.expected));
  }
}

}  // namespace
}  // namespace zel
