// The run's plan: what each check refuses, in the order of the list it walks. The naming
// rules are OutputNaming_test.cpp's and the name rules RunFileRules_test.cpp's; the order
// in which each source calls the checks, with its own messages, is tested with the batch
// list (tests/e2e/BatchList_test.cpp) and the dialog (tests/gui/TMultiFormTest.cpp).
#include "app/RunPlan.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/Charset.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "settings/CIni.h"
#include "support/TempDir.h"

namespace {

using Names = std::vector<std::string>;
using Refusal = RunPlan::Refusal;

Names DictionaryNames(const RunPlan& plan) {
  Names names;
  for (const DictFile& d : plan.Dictionaries()) names.push_back(d.Name);
  return names;
}

TEST(RunPlanTest, SingleRunFromTheSettings) {
  CIni settings(nullptr);
  settings.InPath = "/d/in.txt";
  settings.OutPath = "/d/in.txt";
  settings.DictPath = "/d/dict.txt";
  settings.InPlace = true;
  settings.KeepBackup = false;
  RunPlan plan = RunPlan::FromSettings(settings);
  EXPECT_EQ(Names{"/d/in.txt"}, plan.Inputs());
  EXPECT_EQ(Names{"/d/in.txt"}, plan.Outputs());
  EXPECT_EQ(Names{"/d/dict.txt"}, DictionaryNames(plan));
  EXPECT_TRUE(plan.InPlace());
  EXPECT_FALSE(plan.KeepBackup());
}

TEST(RunPlanTest, ListsNeedAnInputAndADictionary) {
  struct Row {
    const char* name;
    Names inputs;
    Names dictionaries;
    Refusal expected;
  };
  const Row rows[] = {
      {"neither: the inputs are named first", {}, {}, Refusal::kNoInput},
      {"no dictionary", {"/a"}, {}, Refusal::kNoDictionary},
      {"empty names still count", {""}, {""}, Refusal::kNone},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    RunPlan plan;
    plan.SetInputs(row.inputs);
    plan.SetDictionaries(row.dictionaries);
    EXPECT_EQ(row.expected, plan.CheckLists());
  }
}

TEST(RunPlanTest, InPlaceAndBackupChoices) {
  struct Row {
    bool inPlace;
    bool noBackup;
    bool settingsKeepBackup;
    bool keepBackup;
  };
  const Row rows[] = {
      {true, false, false, true},  // in place keeps a backup, whatever IFSAME says
      {true, true, true, false},   // unless told not to
      {false, true, true, true},   // separate outputs: IFSAME decides
      {false, false, false, false},
  };
  for (const Row& row : rows) {
    RunPlan plan;
    plan.ChooseInPlace(row.inPlace, row.noBackup, row.settingsKeepBackup);
    EXPECT_EQ(row.inPlace, plan.InPlace());
    EXPECT_EQ(row.keepBackup, plan.KeepBackup())
        << row.inPlace << row.noBackup << row.settingsKeepBackup;
  }
}

TEST(RunPlanTest, OutputFolder) {
  struct Row {
    const char* name;
    bool inPlace;
    std::string folder;
    Refusal expected;
    std::string outFolder;
  };
  const Row rows[] = {
      {"a '/' is appended", false, "/out", Refusal::kNone, "/out/"},
      {"a '/' at the end stays one", false, "/out/", Refusal::kNone, "/out/"},
      {"empty", false, "", Refusal::kNoOutputFolder, ""},
      {"asterisk", false, "/o*", Refusal::kForbiddenInFolder, ""},
      {"colon and backslash are allowed", false, "/o:\\x", Refusal::kNone, "/o:\\x/"},
      {"in place: no folder, nothing checked", true, "/o*", Refusal::kNone, ""},
      {"in place: an empty folder is no refusal", true, "", Refusal::kNone, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    RunPlan plan;
    plan.ChooseInPlace(row.inPlace, false, true);
    EXPECT_EQ(row.expected, plan.SetOutput(row.folder, "p", "s", false));
    if (row.expected == Refusal::kNone) {
      EXPECT_EQ(row.outFolder, plan.Naming().OutFolder());
      EXPECT_EQ("p", plan.Naming().OutPrefix());
    }
  }
}

TEST(RunPlanTest, DictionariesRefusedInListOrder) {
  struct Row {
    const char* name;
    Names dictionaries;
    bool countList;
    bool noZeroDictOut;
    Refusal expected;
  };
  const Row rows[] = {
      {".new allowed without the new dictionary, then .cnt",
       {"/d/x.new", "/d/y.cnt"},
       true,
       false,
       Refusal::kCountListDictionary},
      {"the first refused one names the refusal",
       {"/d/x.new", "/d/y.cnt"},
       true,
       true,
       Refusal::kNewDictionary},
      {"without count list nothing is refused",
       {"/d/x.cnt", "/d/y.new"},
       false,
       true,
       Refusal::kNone},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    CIni settings(nullptr);
    settings.CountList = row.countList;
    settings.NoZeroDictOut = row.noZeroDictOut;
    RunPlan plan;
    plan.SetDictionaries(row.dictionaries);
    EXPECT_EQ(row.expected, plan.CheckDictionaries(settings));
  }
}

TEST(RunPlanTest, BackupInputsRefusedOnlyInPlaceWithBackup) {
  struct Row {
    const char* name;
    bool inPlace;
    bool noBackup;
    Refusal expected;
  };
  const Row rows[] = {
      {"in place with backup", true, false, Refusal::kBackupInput},
      {"in place without backup", true, true, Refusal::kNone},
      {"separate outputs", false, false, Refusal::kNone},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    RunPlan plan;
    // The full name counts: ".." is folded before the extension is looked at.
    plan.SetInputs({"/x/a.txt", "/x/y/old.Bak/sub/.."});
    plan.ChooseInPlace(row.inPlace, row.noBackup, true);
    EXPECT_EQ(row.expected, plan.CheckBackupInputs());
  }
}

TEST(RunPlanTest, OutputsOfThePlan) {
  struct Row {
    const char* name;
    bool inPlace;
    bool reorg;
    std::string prefix;
    Refusal expected;
    Names outputs;
  };
  const Names inputs = {"/x/data/a,b.txt", "/x/old/c.txt"};
  const Row rows[] = {
      {"in place: the outputs are the inputs, names unchecked", true, false, ";", Refusal::kNone,
       inputs},
      {"separate outputs: a name with a comma is refused",
       false,
       false,
       "",
       Refusal::kForbiddenInName,
       {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    RunPlan plan;
    plan.SetInputs(inputs);
    plan.ChooseInPlace(row.inPlace, false, true);
    ASSERT_EQ(Refusal::kNone, plan.SetOutput("/out", row.prefix, "", row.reorg));
    plan.FindCommonFolder();
    EXPECT_EQ(row.expected, plan.MakeOutNames());
    EXPECT_EQ(row.outputs, plan.Outputs());
  }

  RunPlan plan;
  plan.SetInputs({"/x/data/a.txt", "/x/old/c.txt"});
  plan.ChooseInPlace(false, false, true);
  ASSERT_EQ(Refusal::kNone, plan.SetOutput("/out", "new_", "", true));
  plan.FindCommonFolder();
  EXPECT_EQ("/x/", plan.Naming().CommonFolder());
  ASSERT_EQ(Refusal::kNone, plan.MakeOutNames());
  EXPECT_EQ((Names{"/out/data/new_a.txt", "/out/old/new_c.txt"}), plan.Outputs());
}

// The files a multi-file run writes against those it reads and each other. Names are below
// a fresh folder; the files listed as existing are made first, links as given.
TEST(RunPlanTest, FileClashesOfAMultiFileRun) {
  struct Row {
    const char* name;
    Names inputs;
    Names dictionaries;
    bool inPlace;
    bool noBackup;
    std::string folder;  // separate outputs: their folder
    std::string prefix;
    bool countList;
    bool noZeroDictOut;
    Refusal expected;
    std::string clash;  // the file named, below the folder
    Names symlinks;     // pairs: link name, target
    Names hardLinks;    // pairs: new name, existing file
  };
  const Row rows[] = {
      {"separate outputs elsewhere",
       {"a.txt", "b.txt"},
       {"d.txt"},
       false,
       false,
       "out",
       "new_",
       true,
       true,
       Refusal::kNone,
       ""},
      {"an output replaces a later listed input",
       {"a.txt", "new_a.txt"},
       {"d.txt"},
       false,
       false,
       "",
       "new_",
       false,
       false,
       Refusal::kOutputIsRead,
       "new_a.txt"},
      {"an output replaces an earlier listed input",
       {"new_a.txt", "a.txt"},
       {"d.txt"},
       false,
       false,
       "",
       "new_",
       false,
       false,
       Refusal::kOutputIsRead,
       "new_a.txt"},
      {"an input that is its own output is worked in place",
       {"a.txt", "b.txt"},
       {"d.txt"},
       false,
       false,
       "",
       "",
       false,
       false,
       Refusal::kNone,
       ""},
      {"an input named .bak that is its own output cannot keep a backup",
       {"a.txt", "b.bak"},
       {"d.txt"},
       false,
       false,
       "",
       "",
       false,
       false,
       Refusal::kBackupInput,
       "b.bak"},
      {"an output meets the backup of an input that is its own output",
       {"a.txt", "x/a.bak"},
       {"d.txt"},
       false,
       false,
       "",
       "",
       false,
       false,
       Refusal::kSharedOutput,
       "a.bak"},
      {"separate outputs: one input listed twice is read twice",
       {"a.txt", "a.txt"},
       {"d.txt"},
       false,
       false,
       "out",
       "",
       false,
       false,
       Refusal::kNone,
       ""},
      {"in place: one input listed twice",
       {"a.txt", "b.txt", "a.txt"},
       {"d.txt"},
       true,
       false,
       "",
       "",
       false,
       false,
       Refusal::kOutputIsRead,
       "a.txt"},
      {"in place without backup: listed twice still refused",
       {"a.txt", "a.txt"},
       {"d.txt"},
       true,
       true,
       "",
       "",
       false,
       false,
       Refusal::kOutputIsRead,
       "a.txt"},
      {"in place: a symlink and its target",
       {"a.txt", "l.txt"},
       {"d.txt"},
       true,
       false,
       "",
       "",
       false,
       false,
       Refusal::kOutputIsRead,
       "a.txt",
       {"l.txt", "a.txt"}},
      {"in place: two hard links of one file",
       {"a.txt", "h.txt"},
       {"d.txt"},
       true,
       true,
       "",
       "",
       false,
       false,
       Refusal::kOutputIsRead,
       "a.txt",
       {},
       {"h.txt", "a.txt"}},
      {"an output replaces a dictionary",
       {"in/d.txt"},
       {"d.txt"},
       false,
       false,
       "",
       "",
       false,
       false,
       Refusal::kOutputIsRead,
       "d.txt"},
      {"in place: two inputs share one backup",
       {"a.txt", "a.csv"},
       {"d.txt"},
       true,
       false,
       "",
       "",
       false,
       false,
       Refusal::kSharedOutput,
       "a.bak"},
      {"in place without backup: no backups to share",
       {"a.txt", "a.csv"},
       {"d.txt"},
       true,
       true,
       "",
       "",
       false,
       false,
       Refusal::kNone,
       ""},
      {"a backup replaces a dictionary",
       {"a.txt"},
       {"a.bak"},
       true,
       false,
       "",
       "",
       false,
       false,
       Refusal::kOutputIsRead,
       "a.bak"},
      {"a backup that is a hard link of its input",
       {"a.txt"},
       {"d.txt"},
       true,
       false,
       "",
       "",
       false,
       false,
       Refusal::kNone,
       "",
       {},
       {"a.bak", "a.txt"}},
      {"the count list is an input",
       {"d.cnt"},
       {"d.txt"},
       true,
       true,
       "",
       "",
       true,
       false,
       Refusal::kCountListIsRunFile,
       "d.cnt"},
      {"without COUNTLIST no count list is written",
       {"d.cnt"},
       {"d.txt"},
       true,
       true,
       "",
       "",
       false,
       true,
       Refusal::kNone,
       ""},
      {"the new dictionary is an input",
       {"d.new"},
       {"d.txt"},
       true,
       true,
       "",
       "",
       true,
       true,
       Refusal::kCountListIsRunFile,
       "d.new"},
      {"no new dictionary without NOZERO_DICTOUT",
       {"d.new"},
       {"d.txt"},
       true,
       true,
       "",
       "",
       true,
       false,
       Refusal::kNone,
       ""},
      {"the count list is an output",
       {"in/d.cnt"},
       {"d.txt"},
       false,
       false,
       "",
       "",
       true,
       false,
       Refusal::kCountListIsRunFile,
       "d.cnt"},
      {"two dictionaries share a count list",
       {"a.txt"},
       {"words.txt", "words.csv"},
       false,
       false,
       "out",
       "",
       true,
       false,
       Refusal::kSharedCountList,
       "words.cnt"},
      {"one dictionary listed twice",
       {"a.txt"},
       {"words.txt", "words.txt"},
       false,
       false,
       "out",
       "",
       true,
       false,
       Refusal::kSharedCountList,
       "words.cnt"},
      {"shared count-list names matter only with COUNTLIST",
       {"a.txt"},
       {"words.txt", "words.csv"},
       false,
       false,
       "out",
       "",
       false,
       false,
       Refusal::kNone,
       ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempDir dir;
    auto full = [&](const std::string& name) { return dir / name; };
    Names inputs;
    Names dictionaries;
    for (const std::string& name : row.inputs) inputs.push_back(full(name));
    for (const std::string& name : row.dictionaries) dictionaries.push_back(full(name));
    for (const Names* files : {&inputs, &dictionaries}) {
      for (const std::string& file : *files) {
        if (!PathExists(file)) WriteBytes(file, "x\n");
      }
    }
    for (std::size_t i = 0; i + 1 < row.symlinks.size(); i += 2) {
      std::remove(full(row.symlinks[i]).c_str());
      ASSERT_EQ(0, symlink(full(row.symlinks[i + 1]).c_str(), full(row.symlinks[i]).c_str()));
    }
    for (std::size_t i = 0; i + 1 < row.hardLinks.size(); i += 2) {
      std::remove(full(row.hardLinks[i]).c_str());
      ASSERT_EQ(0, link(full(row.hardLinks[i + 1]).c_str(), full(row.hardLinks[i]).c_str()));
    }

    CIni settings(nullptr);
    settings.CountList = row.countList;
    settings.NoZeroDictOut = row.noZeroDictOut;
    RunPlan plan;
    plan.SetInputs(inputs);
    plan.SetDictionaries(dictionaries);
    plan.ChooseInPlace(row.inPlace, row.noBackup, true);
    ASSERT_EQ(Refusal::kNone, plan.SetOutput(full(row.folder), row.prefix, "", false));
    ASSERT_EQ(Refusal::kNone, plan.MakeOutNames());
    std::string clash;
    EXPECT_EQ(row.expected,
              plan.CheckFileClashes(FileSystem::Default(Charset::Cp932()), settings, &clash));
    EXPECT_EQ(row.clash.empty() ? "" : full(row.clash), clash);
  }
}

// A single run's plan is checked the same way: OUT over DICT, the count list over IN.
TEST(RunPlanTest, FileClashesOfASingleRun) {
  struct Row {
    const char* name;
    std::string in, out, dict;
    bool countList;
    bool noZeroDictOut;
    Refusal expected;
    std::string clash;
  };
  const Row rows[] = {
      {"separate output", "in.txt", "out.txt", "data.txt", true, true, Refusal::kNone, ""},
      {"in place", "in.txt", "in.txt", "data.txt", true, true, Refusal::kNone, ""},
      {"the output is the dictionary", "in.txt", "data.txt", "data.txt", false, false,
       Refusal::kOutputIsRead, "data.txt"},
      {"the backup is the dictionary", "data.txt", "data.txt", "data.bak", false, false,
       Refusal::kOutputIsRead, "data.bak"},
      {"the new dictionary is the file in place", "data.new", "data.new", "data.txt", true, true,
       Refusal::kCountListIsRunFile, "data.new"},
      {"the count list is the output", "in.txt", "data.cnt", "data.txt", true, false,
       Refusal::kCountListIsRunFile, "data.cnt"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempDir dir;
    WriteBytes(dir / row.in, "x\n");
    WriteBytes(dir / row.dict, "x X\n");
    CIni settings(nullptr);
    settings.InPath = dir / row.in;
    settings.OutPath = dir / row.out;
    settings.DictPath = dir / row.dict;
    settings.InPlace = row.in == row.out;
    settings.KeepBackup = true;
    settings.CountList = row.countList;
    settings.NoZeroDictOut = row.noZeroDictOut;
    std::string clash;
    EXPECT_EQ(row.expected, RunPlan::FromSettings(settings).CheckFileClashes(
                                FileSystem::Default(Charset::Cp932()), settings, &clash));
    EXPECT_EQ(row.clash.empty() ? "" : dir / row.clash, clash);
  }
}

}  // namespace
