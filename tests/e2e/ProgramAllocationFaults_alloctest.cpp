// The program itself with the nth allocation of the process failing (the failing allocator
// preloaded), for the first allocations: those of the start before the run's own error
// handling is in place, the settings and the first lines. The program never terminates
// abnormally: it ends with exit code 1 and an error line that says memory ran short (never
// a bare exception text), the input as it was and no temporary file; or it gets by and does
// the whole run.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/RunProgram.h"
#include "support/TempDir.h"

namespace {

constexpr int kAllocations = 400;

TEST(ProgramAllocationFaultsTest, TheProgramNeverTerminatesAbnormally) {
  TempDir dir;
  const std::string input = "abc\r\nxyz\r\n";
  WriteBytes(dir / "dict.txt", "abc def\r\n");
  WriteBytes(dir / "x.ini", "[File]\r\nIN=" + (dir / "in.txt") + "\r\nDICT=" + (dir / "dict.txt") +
                                "\r\nOUT=" + (dir / "in.txt") +
                                "\r\nIFSAME=BACKUP\r\n[Message]\r\nEND=OFF\r\nPROGRESS=OFF\r\n");
  int failed_runs = 0;
  for (int nth = 1; nth <= kAllocations; ++nth) {
    SCOPED_TRACE("allocation #" + std::to_string(nth));
    WriteBytes(dir / "in.txt", input);
    std::filesystem::remove(dir / "in.bak");
    RunOptions options;
    options.args = {dir / "x.ini"};
    options.cwd = dir.Path();
    options.env = {{"LD_PRELOAD", XAMO_FAILING_MALLOC},
                   {"XAMO_FAIL_ALLOCATION", std::to_string(nth)}};
    const RunResult r = RunXamo(options);

    ASSERT_TRUE(r.exitCode == 0 || r.exitCode == 1) << r.exitCode << "\n" << r.err;
    EXPECT_EQ(std::string::npos, r.err.find("bad_alloc")) << r.err;
    EXPECT_EQ(std::string::npos, r.err.find("terminate")) << r.err;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
      EXPECT_NE(0u, entry.path().filename().string().rfind("_tmp", 0)) << entry.path();
      EXPECT_NE(0u, entry.path().filename().string().rfind("_org", 0)) << entry.path();
    }
    if (r.exitCode == 0) {
      EXPECT_EQ("def\r\nxyz\r\n", ReadBytes(dir / "in.txt"));
      EXPECT_EQ(input, ReadBytes(dir / "in.bak"));
      continue;
    }
    ++failed_runs;
    EXPECT_NE(std::string::npos, r.err.find("error: ")) << r.err;
    EXPECT_EQ(input, ReadBytes(dir / "in.txt"));
  }
  EXPECT_GT(failed_runs, 0);
}

}  // namespace
