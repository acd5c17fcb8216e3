// The batch list Multi/autoexec.lst: reading it into the run lists, checking it, and
// naming the outputs (the naming rules are OutputNaming's, shared with the multi-file
// dialog). Tested end to end by BatchList_test.cpp.
//
// Layout: [In] COUNT and I_0 ... I_<COUNT-1>; [Dict] COUNT and D_0 ...; [Out] FOLDER,
// PREFIX, SUFFIX, REORG, IN_OUT, NOBACKUP. Names are taken as the list gives them; an
// index whose key is missing stands for an empty name.
#include <string>
#include <vector>

#include "app/ListFile.h"
#include "app/OutputNaming.h"
#include "app/TXamoMain.h"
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
  ListFile list;
  if (!list.Open(BatchListPath)) {
    Msg->Report(MsgKind::Error, kCannotOpen);
    return false;
  }
  if (!list.ReadNamesForRun(ListFile::Names::kInputs, InFiles.get())) {
    Msg->Report(MsgKind::Error, kCannotReadIn);
    return false;
  }
  std::vector<std::string> names;
  if (!list.ReadNamesForRun(ListFile::Names::kDictionaries, &names)) {
    Msg->Report(MsgKind::Error, kCannotReadDict);
    return false;
  }
  DictFiles->clear();
  for (std::string& name : names) DictFiles->push_back(DictFile{std::move(name), 0});
  ListFile::Output output;
  if (!list.ReadOutput(&output)) {
    Msg->Report(MsgKind::Error, kCannotReadOut);
    return false;
  }
  OutFolder = output.Folder;
  OutPrefix = output.Prefix;
  OutSuffix = output.Suffix;
  Reorg = output.Reorg;
  InOut = output.InOut;
  NoBackup = output.NoBackup;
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
