/*
 * Checks that a missing library names itself in Why(), and that Bind fills a found function
 * pointer but leaves a missing one null.
 */
#include <gtest/gtest.h>

#include "base/RuntimeLibrary.h"

namespace zel {
namespace {

TEST(RuntimeLibrary, BindsEntryPointsAndSaysWhatIsMissing) {
  RuntimeLibrary absent("libzel-no-such-library.so.0");
  EXPECT_FALSE(absent.Loaded());
  EXPECT_NE(absent.Why().find("libzel-no-such-library.so.0"), std::string::npos);

  RuntimeLibrary math("libm.so.6");
  double (*cosine)(double) = nullptr;
  math.Bind(cosine, "cos");
  ASSERT_TRUE(math.Loaded());
  EXPECT_EQ(cosine(0.0), 1.0);
  double (*missing)(double) = nullptr;
  math.Bind(missing, "zel_no_such_function");
  EXPECT_EQ(missing, nullptr);
  // One failed Bind makes Loaded() false even though libm itself opened.
  EXPECT_FALSE(math.Loaded());
  EXPECT_EQ(math.Why(), "zel_no_such_function is missing");
}

}  // namespace
}  // namespace zel
