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

// Collects the Name of each of the plan's dictionaries in list order, so the tests can compare
// them with a plain list of names.
Names DictionaryNames(const RunPlan& plan) {
  Names names;
  for (const DictFile& d : plan.Dictionaries()) names.push_back(d.Name);
  return names;
}

// FromSettings builds a plan with one input, one output and one dictionary from InPath, OutPath
// and DictPath, and copies the settings' in-place and backup choices. Here OutPath equals InPath,
// so the single output is the input's own name.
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

// CheckLists looks at the inputs before the dictionaries, so two empty lists are refused as
// kNoInput. Only an empty list is refused: a list holding one empty name passes.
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
    // A fresh plan for each row, so no list set by an earlier row is still in place when
    // CheckLists runs.
    RunPlan plan;
    plan.SetInputs(row.inputs);
    plan.SetDictionaries(row.dictionaries);
    EXPECT_EQ(row.expected, plan.CheckLists());
  }
}

// ChooseInPlace(inPlace, noBackup, settingsKeepBackup). When the run is in place, only noBackup
// decides whether a backup is kept. For separate outputs, only the settings' choice decides, and
// noBackup is ignored (the third row keeps a backup despite it).
TEST(RunPlanTest, InPlaceAndBackupChoices) {
  struct Row {
    bool inPlace;
    bool noBackup;
    bool settingsKeepBackup;
    bool keepBackup;
  };
  // Every field a row leaves out is false, so the last row is a separate-output run that keeps no
  // backup.
  const Row rows[] = {
      // In place keeps a backup, whatever IFSAME says, unless told not to.
      {.inPlace = true, .keepBackup = true},
      {.inPlace = true, .noBackup = true, .settingsKeepBackup = true},
      // Separate outputs: IFSAME decides.
      {.noBackup = true, .settingsKeepBackup = true, .keepBackup = true},
      {},
  };
  for (const Row& row : rows) {
    RunPlan plan;
    plan.ChooseInPlace(row.inPlace, row.noBackup, row.settingsKeepBackup);
    EXPECT_EQ(row.inPlace, plan.InPlace());
    EXPECT_EQ(row.keepBackup, plan.KeepBackup())
        << row.inPlace << row.noBackup << row.settingsKeepBackup;
  }
}

// SetOutput(folder, prefix, suffix, reorg) stores the folder with exactly one trailing '/'. It
// refuses an empty folder or one containing '*', but lets ':' and '\' through. When the run is in
// place, the folder is neither checked nor kept, and OutFolder stays empty.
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
    // The in-place choice must be made before SetOutput, because it decides whether the folder is
    // checked at all.
    plan.ChooseInPlace(row.inPlace, false, true);
    EXPECT_EQ(row.expected, plan.SetOutput(row.folder, "p", "s", false));
    // The naming is read only after a refused folder has been ruled out. The prefix is stored
    // exactly as given.
    if (row.expected == Refusal::kNone) {
      EXPECT_EQ(row.outFolder, plan.Naming().OutFolder());
      EXPECT_EQ("p", plan.Naming().OutPrefix());
    }
  }
}

// With COUNTLIST, a dictionary ending in .cnt is refused. With NOZERO_DICTOUT as well, one ending
// in .new is refused too. The list is walked in order and the first refused entry decides, so in
// the second row x.new wins over y.cnt. Without COUNTLIST neither ending matters.
TEST(RunPlanTest, DictionariesRefusedInListOrder) {
  struct Row {
    const char* name;
    Names dictionaries;
    bool countList;
    bool noZeroDictOut;
    Refusal expected;
  };
  const Row rows[] = {
      {.name = ".new allowed without the new dictionary, then .cnt",
       .dictionaries = {"/d/x.new", "/d/y.cnt"},
       .countList = true,
       .expected = Refusal::kCountListDictionary},
      {.name = "the first refused one names the refusal",
       .dictionaries = {"/d/x.new", "/d/y.cnt"},
       .countList = true,
       .noZeroDictOut = true,
       .expected = Refusal::kNewDictionary},
      {.name = "without count list nothing is refused",
       .dictionaries = {"/d/x.cnt", "/d/y.new"},
       .noZeroDictOut = true,
       .expected = Refusal::kNone},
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

// CheckBackupInputs refuses an input ending in .bak only when the plan is in place and keeps a
// backup. The mixed-case ".Bak" is still caught, so the extension is not matched case by case.
TEST(RunPlanTest, BackupInputsRefusedOnlyInPlaceWithBackup) {
  struct Row {
    const char* name;
    bool inPlace;
    bool noBackup;
    Refusal expected;
  };
  const Row rows[] = {
      {.name = "in place with backup", .inPlace = true, .expected = Refusal::kBackupInput},
      {.name = "in place without backup",
       .inPlace = true,
       .noBackup = true,
       .expected = Refusal::kNone},
      {.name = "separate outputs", .expected = Refusal::kNone},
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

// When the run is in place, the outputs are the inputs, and even a ';' prefix is not checked. For
// separate outputs, "a,b.txt" is refused for its comma. A refused plan then has no outputs, which
// is what the empty outputs of that row stand for.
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
      {.name = "in place: the outputs are the inputs, names unchecked",
       .inPlace = true,
       .prefix = ";",
       .expected = Refusal::kNone,
       .outputs = inputs},
      {.name = "separate outputs: a name with a comma is refused",
       .expected = Refusal::kForbiddenInName},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    RunPlan plan;
    plan.SetInputs(inputs);
    plan.ChooseInPlace(row.inPlace, false, true);
    // The folder "/out" is accepted in both rows, so any refusal checked below comes from
    // MakeOutNames alone.
    ASSERT_EQ(Refusal::kNone, plan.SetOutput("/out", row.prefix, "", row.reorg));
    // FindCommonFolder runs before MakeOutNames, so that names can be built from the common folder
    // when the reorg flag is set.
    plan.FindCommonFolder();
    EXPECT_EQ(row.expected, plan.MakeOutNames());
    EXPECT_EQ(row.outputs, plan.Outputs());
  }

  // With the reorg flag set, each output keeps its path below the inputs' common folder. The
  // common folder of /x/data/a.txt and /x/old/c.txt is "/x/", so a.txt goes to "/out/" + "data/" +
  // "new_" + "a.txt".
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
  // Every name is relative to a fresh folder. A symlink or hard link replaces the plain file that
  // the setup would otherwise write under that name.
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
  // Rows with an empty folder write their separate outputs straight into the fresh folder. So
  // "x/a.bak" is written to "a.bak", which is also where the in-place input "a.txt" keeps its
  // backup: that gives kSharedOutput. The count list is named after its dictionary, so words.txt
  // and words.csv both lead to words.cnt. The new dictionary of d.txt is d.new in the same way.
  const Row rows[] = {
      {.name = "separate outputs elsewhere",
       .inputs = {"a.txt", "b.txt"},
       .dictionaries = {"d.txt"},
       .folder = "out",
       .prefix = "new_",
       .countList = true,
       .noZeroDictOut = true,
       .expected = Refusal::kNone},
      {.name = "an output replaces a later listed input",
       .inputs = {"a.txt", "new_a.txt"},
       .dictionaries = {"d.txt"},
       .prefix = "new_",
       .expected = Refusal::kOutputIsRead,
       .clash = "new_a.txt"},
      {.name = "an output replaces an earlier listed input",
       .inputs = {"new_a.txt", "a.txt"},
       .dictionaries = {"d.txt"},
       .prefix = "new_",
       .expected = Refusal::kOutputIsRead,
       .clash = "new_a.txt"},
      {.name = "an input that is its own output is worked in place",
       .inputs = {"a.txt", "b.txt"},
       .dictionaries = {"d.txt"},
       .expected = Refusal::kNone},
      {.name = "an input named .bak that is its own output cannot keep a backup",
       .inputs = {"a.txt", "b.bak"},
       .dictionaries = {"d.txt"},
       .expected = Refusal::kBackupInput,
       .clash = "b.bak"},
      {.name = "an output meets the backup of an input that is its own output",
       .inputs = {"a.txt", "x/a.bak"},
       .dictionaries = {"d.txt"},
       .expected = Refusal::kSharedOutput,
       .clash = "a.bak"},
      {.name = "separate outputs: one input listed twice is read twice",
       .inputs = {"a.txt", "a.txt"},
       .dictionaries = {"d.txt"},
       .folder = "out",
       .expected = Refusal::kNone},
      {.name = "in place: one input listed twice",
       .inputs = {"a.txt", "b.txt", "a.txt"},
       .dictionaries = {"d.txt"},
       .inPlace = true,
       .expected = Refusal::kOutputIsRead,
       .clash = "a.txt"},
      {.name = "in place without backup: listed twice still refused",
       .inputs = {"a.txt", "a.txt"},
       .dictionaries = {"d.txt"},
       .inPlace = true,
       .noBackup = true,
       .expected = Refusal::kOutputIsRead,
       .clash = "a.txt"},
      {.name = "in place: a symlink and its target",
       .inputs = {"a.txt", "l.txt"},
       .dictionaries = {"d.txt"},
       .inPlace = true,
       .expected = Refusal::kOutputIsRead,
       .clash = "a.txt",
       .symlinks = {"l.txt", "a.txt"}},
      {.name = "in place: two hard links of one file",
       .inputs = {"a.txt", "h.txt"},
       .dictionaries = {"d.txt"},
       .inPlace = true,
       .noBackup = true,
       .expected = Refusal::kOutputIsRead,
       .clash = "a.txt",
       .hardLinks = {"h.txt", "a.txt"}},
      {.name = "an output replaces a dictionary",
       .inputs = {"in/d.txt"},
       .dictionaries = {"d.txt"},
       .expected = Refusal::kOutputIsRead,
       .clash = "d.txt"},
      {.name = "in place: two inputs share one backup",
       .inputs = {"a.txt", "a.csv"},
       .dictionaries = {"d.txt"},
       .inPlace = true,
       .expected = Refusal::kSharedOutput,
       .clash = "a.bak"},
      {.name = "in place without backup: no backups to share",
       .inputs = {"a.txt", "a.csv"},
       .dictionaries = {"d.txt"},
       .inPlace = true,
       .noBackup = true,
       .expected = Refusal::kNone},
      {.name = "a backup replaces a dictionary",
       .inputs = {"a.txt"},
       .dictionaries = {"a.bak"},
       .inPlace = true,
       .expected = Refusal::kOutputIsRead,
       .clash = "a.bak"},
      {.name = "a backup that is a hard link of its input",
       .inputs = {"a.txt"},
       .dictionaries = {"d.txt"},
       .inPlace = true,
       .expected = Refusal::kNone,
       .hardLinks = {"a.bak", "a.txt"}},
      {.name = "the count list is an input",
       .inputs = {"d.cnt"},
       .dictionaries = {"d.txt"},
       .inPlace = true,
       .noBackup = true,
       .countList = true,
       .expected = Refusal::kCountListIsRunFile,
       .clash = "d.cnt"},
      {.name = "without COUNTLIST no count list is written",
       .inputs = {"d.cnt"},
       .dictionaries = {"d.txt"},
       .inPlace = true,
       .noBackup = true,
       .noZeroDictOut = true,
       .expected = Refusal::kNone},
      {.name = "the new dictionary is an input",
       .inputs = {"d.new"},
       .dictionaries = {"d.txt"},
       .inPlace = true,
       .noBackup = true,
       .countList = true,
       .noZeroDictOut = true,
       .expected = Refusal::kCountListIsRunFile,
       .clash = "d.new"},
      {.name = "no new dictionary without NOZERO_DICTOUT",
       .inputs = {"d.new"},
       .dictionaries = {"d.txt"},
       .inPlace = true,
       .noBackup = true,
       .countList = true,
       .expected = Refusal::kNone},
      {.name = "the count list is an output",
       .inputs = {"in/d.cnt"},
       .dictionaries = {"d.txt"},
       .countList = true,
       .expected = Refusal::kCountListIsRunFile,
       .clash = "d.cnt"},
      {.name = "two dictionaries share a count list",
       .inputs = {"a.txt"},
       .dictionaries = {"words.txt", "words.csv"},
       .folder = "out",
       .countList = true,
       .expected = Refusal::kSharedCountList,
       .clash = "words.cnt"},
      {.name = "one dictionary listed twice",
       .inputs = {"a.txt"},
       .dictionaries = {"words.txt", "words.txt"},
       .folder = "out",
       .countList = true,
       .expected = Refusal::kSharedCountList,
       .clash = "words.cnt"},
      {.name = "shared count-list names matter only with COUNTLIST",
       .inputs = {"a.txt"},
       .dictionaries = {"words.txt", "words.csv"},
       .folder = "out",
       .expected = Refusal::kNone},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Each row gets its own folder, so files and links made for one row cannot create a clash in
    // the next.
    TempDir dir;
    auto full = [&](const std::string& name) { return dir / name; };
    Names inputs;
    Names dictionaries;
    for (const std::string& name : row.inputs) inputs.push_back(full(name));
    for (const std::string& name : row.dictionaries) dictionaries.push_back(full(name));
    // Inputs and dictionaries are made real files, because the clash check compares files on disk
    // (links included), not only names. A name listed twice is written once.
    for (const Names* files : {&inputs, &dictionaries}) {
      for (const std::string& file : *files) {
        if (!PathExists(file)) WriteBytes(file, "x\n");
      }
    }
    // The plain file that was just written under the link's name is removed first, because symlink
    // fails on a name that already exists.
    for (std::size_t i = 0; i + 1 < row.symlinks.size(); i += 2) {
      std::remove(full(row.symlinks[i]).c_str());
      ASSERT_EQ(0, symlink(full(row.symlinks[i + 1]).c_str(), full(row.symlinks[i]).c_str()));
    }
    // A hard link gives a second name to the same file, which the check must treat as one file. A
    // backup hard-linked to its own input is not refused, as the matching row shows.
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
    // Joined to the fresh folder, an empty folder name still names that folder, so separate
    // outputs are accepted and land beside the inputs.
    ASSERT_EQ(Refusal::kNone, plan.SetOutput(full(row.folder), row.prefix, "", false));
    ASSERT_EQ(Refusal::kNone, plan.MakeOutNames());
    std::string clash;
    // The check runs against the real file system and stores the full name of the first clashing
    // file in clash. clash is left empty when nothing clashes.
    EXPECT_EQ(row.expected,
              plan.CheckFileClashes(FileSystem::Default(Charset::Cp932()), settings, &clash));
    // A row with no clash expects an empty name. Any other row expects its clash joined to the
    // fresh folder.
    EXPECT_EQ(row.clash.empty() ? "" : full(row.clash), clash);
  }
}

// A single run's plan is checked the same way: OUT over DICT, the count list over IN.
TEST(RunPlanTest, FileClashesOfASingleRun) {
  // A single run goes through the same check through FromSettings. There is one input, one output
  // and one dictionary, and the run is in place exactly when in and out are the same name.
  struct Row {
    const char* name;
    std::string in, out, dict;
    bool countList;
    bool noZeroDictOut;
    Refusal expected;
    std::string clash;
  };
  const Row rows[] = {
      {.name = "separate output",
       .in = "in.txt",
       .out = "out.txt",
       .dict = "data.txt",
       .countList = true,
       .noZeroDictOut = true,
       .expected = Refusal::kNone},
      {.name = "in place",
       .in = "in.txt",
       .out = "in.txt",
       .dict = "data.txt",
       .countList = true,
       .noZeroDictOut = true,
       .expected = Refusal::kNone},
      {.name = "the output is the dictionary",
       .in = "in.txt",
       .out = "data.txt",
       .dict = "data.txt",
       .expected = Refusal::kOutputIsRead,
       .clash = "data.txt"},
      {.name = "the backup is the dictionary",
       .in = "data.txt",
       .out = "data.txt",
       .dict = "data.bak",
       .expected = Refusal::kOutputIsRead,
       .clash = "data.bak"},
      {.name = "the new dictionary is the file in place",
       .in = "data.new",
       .out = "data.new",
       .dict = "data.txt",
       .countList = true,
       .noZeroDictOut = true,
       .expected = Refusal::kCountListIsRunFile,
       .clash = "data.new"},
      {.name = "the count list is the output",
       .in = "in.txt",
       .out = "data.cnt",
       .dict = "data.txt",
       .countList = true,
       .expected = Refusal::kCountListIsRunFile,
       .clash = "data.cnt"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempDir dir;
    // Only the input and the dictionary exist beforehand. The output, backup, count list and new
    // dictionary exist only as names in the plan.
    WriteBytes(dir / row.in, "x\n");
    WriteBytes(dir / row.dict, "x X\n");
    CIni settings(nullptr);
    settings.InPath = dir / row.in;
    settings.OutPath = dir / row.out;
    settings.DictPath = dir / row.dict;
    settings.InPlace = row.in == row.out;
    // A backup is always kept, so an in-place row has a backup: data.txt worked in place is backed
    // up to data.bak, which is the dictionary in the row that refuses it.
    settings.KeepBackup = true;
    settings.CountList = row.countList;
    settings.NoZeroDictOut = row.noZeroDictOut;
    std::string clash;
    // The plan is built and checked in one expression. A clash from the count list or the new
    // dictionary is reported as kCountListIsRunFile, as in the multi-file run.
    EXPECT_EQ(row.expected, RunPlan::FromSettings(settings).CheckFileClashes(
                                FileSystem::Default(Charset::Cp932()), settings, &clash));
    EXPECT_EQ(row.clash.empty() ? "" : dir / row.clash, clash);
  }
}

}  // namespace
