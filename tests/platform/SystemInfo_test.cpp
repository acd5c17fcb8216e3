/*
 * Checks that sysinfo reports this process's id as getpid does and that ProgramFolder gives an
 * absolute folder, ending in '/', that holds the test program xamo_tests.
 */
#include "platform/SystemInfo.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/Charset.h"
#include "support/TempDir.h"

namespace {

TEST(SystemInfoTest, ProcessFacts) {
  EXPECT_EQ(static_cast<std::uint32_t>(getpid()), sysinfo::ProcessId());
}

TEST(SystemInfoTest, ProgramFolderHoldsThisProgram) {
  std::string folder = sysinfo::ProgramFolder(Charset::Cp932());
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ('/', folder.front());
  EXPECT_EQ('/', folder.back());
  EXPECT_TRUE(PathExists(folder + "xamo_tests"));
}

}  // namespace
