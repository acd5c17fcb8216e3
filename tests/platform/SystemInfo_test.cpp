#include "platform/SystemInfo.h"

#include <gtest/gtest.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <string>

#include "support/TempDir.h"

namespace {

TEST(SystemInfoTest, ProcessFacts) {
  EXPECT_EQ(static_cast<std::uint32_t>(getpid()), sysinfo::ProcessId());
  struct utsname name;
  ASSERT_EQ(0, uname(&name));
  EXPECT_EQ(std::to_string(sysinfo::OsMajorVersion()),
            std::string(name.release).substr(0, std::string(name.release).find('.')));
}

TEST(SystemInfoTest, ProgramFolderHoldsThisProgram) {
  std::string folder = sysinfo::ProgramFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ('/', folder.front());
  EXPECT_EQ('/', folder.back());
  EXPECT_TRUE(PathExists(folder + "xamo_tests"));
}

}  // namespace
