#include "platform/SystemLibrary.h"

#include <gtest/gtest.h>

namespace {

TEST(SystemLibraryTest, LoadsByNameOnceOrNotAtAll) {
  // The C library is there on every system the program runs on.
  const systemlibrary::Library* c = systemlibrary::Load("libc.so.6");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c, systemlibrary::Load("libc.so.6"));
  EXPECT_NE(systemlibrary::Symbol(c, "strlen"), nullptr);
  EXPECT_EQ(systemlibrary::Symbol(c, "no_such_symbol_in_libc"), nullptr);

  EXPECT_EQ(systemlibrary::Load("libxamo-no-such-library.so.1"), nullptr);
  EXPECT_EQ(systemlibrary::Load("libxamo-no-such-library.so.1"), nullptr);
  EXPECT_EQ(systemlibrary::Symbol(nullptr, "strlen"), nullptr);
}

}  // namespace
