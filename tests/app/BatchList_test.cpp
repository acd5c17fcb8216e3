// LoadBatchList on its own: what a list file puts into the run lists and choices. How a
// section's names are read is ListFile_test.cpp's; the runs themselves are covered end to
// end by e2e/BatchList_test.cpp.
#include "app/BatchList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/RunPlan.h"
#include "platform/Charset.h"
#include "platform/FileSystem.h"
#include "settings/CIni.h"
#include "settings/CMsg.h"
#include "support/FakeUi.h"
#include "support/TempDir.h"

namespace {

using Names = std::vector<std::string>;

struct Loaded {
  bool ok = false;
  Names inputs;
  Names dicts;
  Names outputs;
  std::string outFolder;
  std::string commonFolder;
  bool reorg = false;
  bool inPlace = false;
  bool keepBackup = false;
  Names boxes;
};

Loaded Load(const std::string& list_text, bool settings_keep_backup = true) {
  TempDir dir;
  FakeUi ui;
  CMsg msg(&ui);
  CIni settings(&msg);
  settings.KeepBackup = settings_keep_backup;
  WriteBytes(dir / "autoexec.lst", list_text);

  RunPlan plan;
  Loaded l;
  l.ok = BatchList(FileSystem::Default(Charset::Cp932()), settings, msg)
             .LoadBatchList(dir / "autoexec.lst", &plan);
  l.inputs = plan.Inputs();
  for (const DictFile& d : plan.Dictionaries()) l.dicts.push_back(d.Name);
  l.outputs = plan.Outputs();
  l.outFolder = plan.Naming().OutFolder();
  l.commonFolder = plan.Naming().CommonFolder();
  l.reorg = plan.Naming().Reorg();
  l.inPlace = plan.InPlace();
  l.keepBackup = plan.KeepBackup();
  l.boxes = ui.Texts();
  return l;
}

const std::string kDict = "[Dict]\r\nCOUNT=1\r\nD_0=/d/d.txt\r\n";
const std::string kOut = "[Out]\r\nFOLDER=/out\r\n";

TEST(LoadBatchListTest, DictionariesAndChoices) {
  Loaded l =
      Load("[In]\r\nCOUNT=1\r\nI_0=/x/a.txt\r\n[Dict]\r\nCOUNT=3\r\nD_2=/d/c\r\nD_0=/d/a\r\n" +
           kOut + "REORG=1\r\n");
  EXPECT_TRUE(l.ok);
  EXPECT_EQ((Names{"/d/a", "", "/d/c"}), l.dicts);
  EXPECT_EQ("/out/", l.outFolder);
  EXPECT_EQ("/x/", l.commonFolder);
  EXPECT_TRUE(l.reorg);
  EXPECT_EQ(Names{"/out/a.txt"}, l.outputs);
}

TEST(LoadBatchListTest, InPlaceAndBackupChoices) {
  struct Row {
    const char* name;
    std::string out;
    bool settingsKeepBackup;
    bool inPlace;
    bool keepBackup;
  };
  const Row rows[] = {
      {"separate outputs take the settings' choice", "FOLDER=/out\r\n", false, false, false},
      {"separate outputs take the settings' choice (on)", "FOLDER=/out\r\n", true, false, true},
      {"in place keeps a backup", "IN_OUT=1\r\n", false, true, true},
      {"in place without backup", "IN_OUT=1\r\nNOBACKUP=1\r\n", true, true, false},
      {"NOBACKUP alone does nothing", "FOLDER=/out\r\nNOBACKUP=1\r\n", true, false, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Loaded l = Load("[In]\r\nCOUNT=1\r\nI_0=/x/a.txt\r\n" + kDict + "[Out]\r\n" + row.out,
                    row.settingsKeepBackup);
    EXPECT_TRUE(l.ok);
    EXPECT_EQ(row.inPlace, l.inPlace);
    EXPECT_EQ(row.keepBackup, l.keepBackup);
    EXPECT_EQ(row.inPlace ? Names{"/x/a.txt"} : Names{"/out/a.txt"}, l.outputs);
    if (row.inPlace) {
      EXPECT_EQ("", l.outFolder);
    }
  }
}

}  // namespace
