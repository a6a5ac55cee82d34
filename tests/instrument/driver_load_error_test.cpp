/*
 * Checks that a failed driver library Load keeps the loader's dlerror() text in its status, and
 * that DriverStateText quotes that text verbatim in its message. The cases are a missing file, a
 * 256-byte file of 'x', and a folder. Each is matched on a fragment of the loader's reason, not on
 * the whole text.
 */
#include <gtest/gtest.h>

#include "instrument/DriverLibrary.h"
#include "instrument/DriverStateText.h"
#include "tests/ScratchFolder.h"

namespace zel {
namespace {

using testing_support::ScratchFolder;

// A driver library that cannot be loaded is named with the loader's own reason.
TEST(DriverLoadError, TheLoadersReasonIsKeptAndShown) {
  ScratchFolder folder;
  const struct {
    const char* name;
    std::string file;
    const char* reason;  // a part of dlerror()'s text
  } cases[] = {
      {"no such file", folder.File("libnothing.so"), "No such file or directory"},
      {"not a library", folder.Add("libtext.so", std::string(256, 'x')), "invalid ELF header"},
      {"a folder", folder.Path(), "cannot read file data"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::shared_ptr<DriverLibrary> library = DriverLibrary::Load(c.file);
    const DriverLibraryStatus& status = library->Status();
    EXPECT_EQ(status.state, DriverLibraryStatus::State::kNotFound);
    EXPECT_NE(status.loadError.find(c.reason), std::string::npos) << status.loadError;
    const std::string text = DriverStateText(status);
    // The whole loadError string must appear inside the message's parentheses.
    EXPECT_NE(text.find("を読み込めません（" + status.loadError + "）。"), std::string::npos)
        << text;
  }
}

}  // namespace
}  // namespace zel
