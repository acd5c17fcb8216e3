/*
 * Table tests of RunFileRules. CheckDictionary is expected to name a dictionary ending in .cnt
 * whenever CountList is on, and one ending in .new only when CountList and NoZeroDictOut are both
 * on. Only the last extension of the last path component counts, in any letter case. IsBackupName
 * follows the same extension rule for .bak.
 */
#include "settings/RunFileRules.h"

#include <gtest/gtest.h>

#include <string>

#include "settings/CIni.h"

namespace {

using Dictionary = RunFileRules::Dictionary;

TEST(RunFileRulesTest, DictionaryNamesUnderTheCountListSwitches) {
  struct Row {
    const char* name;
    std::string dictionary;
    bool countList;
    bool noZeroDictOut;
    Dictionary expected;
  };
  const Row rows[] = {
      {"count list over .cnt", "/d/x.cnt", true, false, Dictionary::kCountListName},
      {"extension in any case", "/d/x.Cnt", true, true, Dictionary::kCountListName},
      {"no count list: .cnt allowed", "/d/x.cnt", false, true, Dictionary::kAllowed},
      {"new dictionary over .new", "/d/x.NEW", true, true, Dictionary::kNewName},
      {".new needs both switches", "/d/x.new", true, false, Dictionary::kAllowed},
      {".new without count list", "/d/x.new", false, true, Dictionary::kAllowed},
      {"only the last extension counts", "/d/x.cnt.txt", true, true, Dictionary::kAllowed},
      {"a dot in a folder is no extension", "/d.cnt/x", true, true, Dictionary::kAllowed},
      {"a name that is only the extension", "/d/.cnt", true, false, Dictionary::kCountListName},
      {"a longer extension", "/d/x.cntx", true, false, Dictionary::kAllowed},
  };
  for (const Row& row : rows) {
    // Each failure is labelled with its row's name, since every row runs through the one EXPECT
    // below.
    SCOPED_TRACE(row.name);
    // A fresh settings object for each row, so one row's switches never carry into the next.
    CIni settings(nullptr);
    settings.CountList = row.countList;
    settings.NoZeroDictOut = row.noZeroDictOut;
    EXPECT_EQ(row.expected, RunFileRules::CheckDictionary(row.dictionary, settings));
  }
}

TEST(RunFileRulesTest, BackupNames) {
  struct Row {
    std::string name;
    bool backup;
  };
  const Row rows[] = {
      {"/d/a.bak", true},  {"/d/a.BAK", true},      {"/d/a.Bak", true},  {"/d/.bak", true},
      {"/d/a.txt", false}, {"/d/a.bak.txt", false}, {"/d.bak/a", false}, {"/d/abak", false},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(row.backup, RunFileRules::IsBackupName(row.name)) << row.name;
  }
}

}  // namespace
