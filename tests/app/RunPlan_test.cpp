// The run's plan: what each check refuses, in the order of the list it walks. The naming
// rules are OutputNaming_test.cpp's and the name rules RunFileRules_test.cpp's; the order
// in which each source calls the checks, with its own messages, is tested with the batch
// list (tests/e2e/BatchList_test.cpp) and the dialog (tests/gui/TMultiFormTest.cpp).
#include "app/RunPlan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Path.h"
#include "settings/CIni.h"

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

}  // namespace
