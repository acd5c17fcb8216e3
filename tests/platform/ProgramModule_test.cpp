// Finding and loading a module of the program's own: the places tried and what a failed
// load says. Loading the real desktop module is tested end to end (e2e/DesktopModule_test).
#include "platform/ProgramModule.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TempDir.h"

namespace {

TEST(ProgramModuleTest, CandidatesBesideTheProgramThenInTheInstall) {
  using V = std::vector<std::string>;
  EXPECT_EQ((V{"/opt/x/bin/m.so", "/opt/x/bin/../lib/xamo/m.so"}),
            programmodule::Candidates("/opt/x/bin/", "../lib/xamo", "m.so"));
  EXPECT_EQ((V{"/opt/x/bin/m.so", "/opt/x/bin/../lib/xamo/m.so"}),
            programmodule::Candidates("/opt/x/bin", "../lib/xamo/", "m.so"));
  EXPECT_EQ((V{"/opt/x/bin/m.so"}), programmodule::Candidates("/opt/x/bin/", "", "m.so"));
  // An unknown program folder (no /proc): never the current folder, where anybody's file
  // could be loaded; nothing is loaded and the reason is given.
  EXPECT_EQ(V{}, programmodule::Candidates("", "../lib/xamo", "m.so"));
  programmodule::Entry none = programmodule::Load({}, "entry");
  EXPECT_EQ(nullptr, none.address);
  EXPECT_NE("", none.error);
}

TEST(ProgramModuleTest, FailedLoadNamesTheFileAndTheReason) {
  TempDir dir;
  const std::vector<std::string> candidates{dir / "a/m.so", dir / "b/m.so"};

  // Nowhere: the loader's reason for the first place, and the other places.
  programmodule::Entry none = programmodule::Load(candidates, "entry");
  EXPECT_EQ(nullptr, none.address);
  EXPECT_EQ(candidates[0], none.path);
  EXPECT_EQ(candidates[0] + ": cannot open shared object file: No such file or directory" +
                " (nor is it " + candidates[1] + ")",
            none.error);

  // The first that exists is the one loaded, and its failure is not hidden by another.
  WriteBytes(candidates[1], "not a library");
  programmodule::Entry junk = programmodule::Load(candidates, "entry");
  EXPECT_EQ(nullptr, junk.address);
  EXPECT_EQ(candidates[1], junk.path);
  EXPECT_EQ(0u, junk.error.rfind(candidates[1] + ": ", 0)) << junk.error;
}

}  // namespace
