// The batch list Multi/autoexec.lst: reading it into the run lists, checking it, and
// naming the outputs (the naming rules are OutputNaming's, shared with the multi-file
// dialog). Tested end to end by BatchList_test.cpp.
//
// Layout: [In] COUNT and I_0 ... I_<COUNT-1>; [Dict] COUNT and D_0 ...; [Out] FOLDER,
// PREFIX, SUFFIX, REORG, IN_OUT, NOBACKUP. Names are taken as the list gives them; an
// index whose key is missing stands for an empty name.
#include <charconv>
#include <cstdint>
#include <map>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "app/OutputNaming.h"
#include "app/TXamoMain.h"
#include "platform/MemIniFile.h"
#include "platform/Path.h"
#include "settings/CIni.h"
#include "settings/CMsg.h"
#include "settings/RunFileRules.h"

namespace {

constexpr const char* kCannotOpen = "autoexec.lstが開けません";
constexpr const char* kCannotReadIn = "[autoexec.lst] [In]が読み込めません";
constexpr const char* kCannotReadDict = "[autoexec.lst] [Dict]が読み込めません";
constexpr const char* kCannotReadOut = "[autoexec.lst] [Out]が読み込めません";
constexpr const char* kNoInput = "[autoexec.lst] 入力ファイルが一つもありません";
constexpr const char* kNoDict = "[autoexec.lst] 辞書ファイルが一つもありません";
constexpr const char* kCntDict =
    "[autoexec.lst] COUNTLIST=YESの場合、辞書ファイルの拡張子は.cnt以外でなければなりません";
constexpr const char* kNewDict =
    "[autoexec.lst] NOZERO_DICTOUT=YESの場合、辞書ファイルの拡張子は.new以外でなければなりません";
constexpr const char* kNoFolder = "[autoexec.lst] 出力先フォルダが指定されていません";
constexpr const char* kForbiddenInFolder =
    "[autoexec.lst] フォルダ名・ファイル名に \\ / : , ; * ? \" < > | は使えません";
constexpr const char* kBackupInput =
    "[autoexec.lst] IN=OUTでバックアップをとる場合は、入力ファイル名の拡張子は.bak以外で"
    "なければなりません";
constexpr const char* kForbiddenInName =
    "[autoexec.lst] フォルダ名・ファイル名に\\/:,;*?\"<>|は使えません";

// The index n of a key written exactly as prefix + n in decimal (the prefix's letters in
// either case, no sign, no leading zero), or -1.
std::int64_t KeyIndex(std::string_view key, std::string_view prefix) {
  if (key.size() <= prefix.size()) return -1;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = key[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != prefix[i]) return -1;
  }
  std::string_view digits = key.substr(prefix.size());
  if (digits[0] < '0' || digits[0] > '9') return -1;  // no sign
  if (digits.size() > 1 && digits[0] == '0') return -1;
  std::int64_t index = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
  if (error != std::errc() || end != digits.data() + digits.size()) return -1;
  return index;
}

// The entries prefix + 0 ... prefix + (COUNT - 1) of a section, in index order.
//
// Entry i is the value of the first line whose key is prefix + i, or an empty name when
// the key is missing. COUNT is any 32-bit number a list file can hold, and looking each
// index up would cost COUNT times the section's length (two billion indexes for a short
// file), so the entries are built from the keys that are present instead. That leaves the
// runs of empty names between them, and those are kept only up to the first empty name:
// the run stops at the first empty name (its pass or the dictionary loading cannot open
// it), and an empty name fails none of the checks made before the passes that the names
// before it did not already pass, so the empty names after the first cannot change a
// message, an output or the end of the run. The lists therefore hold at most one entry per
// line of the section plus one.
std::vector<std::string> ReadEntries(const MemIniFile& list, std::string_view section,
                                     std::string_view prefix) {
  std::vector<std::string> entries;
  const std::int32_t count = list.ReadInteger(section, "COUNT", 0);
  if (count <= 0) return entries;

  std::map<std::int64_t, std::string> present;  // first key of each index wins
  for (const std::string& line : list.ReadSectionValues(section)) {
    std::string::size_type eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::int64_t index = KeyIndex(std::string_view(line).substr(0, eq), prefix);
    if (index < 0 || index >= count) continue;
    present.try_emplace(index, line.substr(eq + 1));
  }

  bool empty_taken = false;
  auto add_empty = [&] {
    if (!empty_taken) entries.emplace_back();
    empty_taken = true;
  };
  std::int64_t next = 0;
  for (auto& [index, value] : present) {
    if (index > next) add_empty();
    if (value.empty()) {
      add_empty();
    } else {
      entries.push_back(std::move(value));
    }
    next = index + 1;
  }
  if (next < count) add_empty();
  return entries;
}

// The naming rules with this run's values.
OutputNaming NamingOf(const TXamoMain& main) {
  OutputNaming naming;
  naming.OutFolder = main.OutFolder;
  naming.OutPrefix = main.OutPrefix;
  naming.OutSuffix = main.OutSuffix;
  naming.Reorg = main.Reorg;
  naming.InPlace = main.MultiInPlace;
  naming.CommonFolder = main.CommonFolder;
  return naming;
}

}  // namespace

bool TXamoMain::LoadBatchList() {
  if (!InFiles) InFiles = std::make_unique<std::vector<std::string>>();
  if (!OutFiles) OutFiles = std::make_unique<std::vector<std::string>>();
  if (!DictFiles) DictFiles = std::make_unique<DictList>();
  return ReadBatchList() && CheckBatchList() && FindCommonFolder() && MakeOutNames();
}

bool TXamoMain::ReadBatchList() {
  MemIniFile list;
  bool opened = false;
  try {
    opened = list.Open(BatchListPath);
  } catch (const std::bad_alloc&) {
    opened = false;
  }
  if (!opened) {
    Msg->Report(MsgKind::Error, kCannotOpen);
    return false;
  }

  try {
    InFiles->clear();
    *InFiles = ReadEntries(list, "In", "I_");
  } catch (const std::bad_alloc&) {
    Msg->Report(MsgKind::Error, kCannotReadIn);
    return false;
  }

  try {
    DictFiles->clear();
    for (std::string& name : ReadEntries(list, "Dict", "D_")) {
      DictFiles->push_back(DictFile{std::move(name), 0});
    }
  } catch (const std::bad_alloc&) {
    Msg->Report(MsgKind::Error, kCannotReadDict);
    return false;
  }

  try {
    OutFolder = list.ReadString("Out", "FOLDER", "");
    OutPrefix = list.ReadString("Out", "PREFIX", "");
    OutSuffix = list.ReadString("Out", "SUFFIX", "");
    Reorg = list.ReadBool("Out", "REORG", false);
    InOut = list.ReadBool("Out", "IN_OUT", false);
    NoBackup = list.ReadBool("Out", "NOBACKUP", false);
  } catch (const std::bad_alloc&) {
    Msg->Report(MsgKind::Error, kCannotReadOut);
    return false;
  }
  return true;
}

bool TXamoMain::CheckBatchList() {
  if (InFiles->empty()) {
    Msg->Report(MsgKind::Error, kNoInput);
    return false;
  }
  if (DictFiles->empty()) {
    Msg->Report(MsgKind::Error, kNoDict);
    return false;
  }
  for (const DictFile& dict : *DictFiles) {
    switch (RunFileRules::CheckDictionary(dict.Name, *Ini)) {
      case RunFileRules::Dictionary::kCountListName:
        Msg->Report(MsgKind::Error, kCntDict);
        return false;
      case RunFileRules::Dictionary::kNewName:
        Msg->Report(MsgKind::Error, kNewDict);
        return false;
      case RunFileRules::Dictionary::kAllowed:
        break;
    }
  }
  if (InOut) {
    OutFolder.clear();
  } else {
    if (OutFolder.empty()) {
      Msg->Report(MsgKind::Error, kNoFolder);
      return false;
    }
    if (OutputNaming::FolderHasForbiddenCharacter(OutFolder)) {
      Msg->Report(MsgKind::Error, kForbiddenInFolder);
      return false;
    }
    OutFolder = path::WithTrailingDelimiter(OutFolder);
  }
  MultiInPlace = InOut;
  MultiKeepBackup = InOut ? !NoBackup : Ini->KeepBackup;
  return true;
}

bool TXamoMain::FindCommonFolder() {
  OutputNaming naming = NamingOf(*this);
  OutputNaming::Result result = naming.FindCommonFolder(*InFiles, MultiInPlace && MultiKeepBackup);
  CommonFolder = naming.CommonFolder;
  Reorg = naming.Reorg;
  if (result == OutputNaming::Result::BackupInput) {
    Msg->Report(MsgKind::Error, kBackupInput);
    return false;
  }
  return true;
}

bool TXamoMain::MakeOutNames() {
  OutputNaming naming = NamingOf(*this);
  if (naming.MakeOutNames(*InFiles, OutFiles.get()) == OutputNaming::Result::ForbiddenName) {
    Msg->Report(MsgKind::Error, kForbiddenInName);
    return false;
  }
  return true;
}
