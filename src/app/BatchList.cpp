// Tested by BatchList_test.cpp and end to end by tests/e2e/BatchList_test.cpp.
#include "app/BatchList.h"

#include <string>
#include <vector>

#include "app/RunPlan.h"
#include "platform/Ui.h"
#include "settings/CIni.h"
#include "settings/CMsg.h"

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
// The clashes name the file that would be overwritten in place of %s.
constexpr const char* kOutputIsRead =
    "[autoexec.lst] 出力ファイル %s は他の入力ファイル・辞書ファイル以外でなければなりません";
constexpr const char* kSharedOutput =
    "[autoexec.lst] 出力ファイル %s に複数の出力が重なります。出力ファイルは別々のファイルで"
    "なければなりません";
constexpr const char* kCountListIsRunFile =
    "[autoexec.lst] COUNTLIST=YESの場合、COUNTLIST用ファイル %s は入力ファイル・出力ファイル・"
    "辞書ファイル以外でなければなりません";
constexpr const char* kSharedCountList =
    "[autoexec.lst] COUNTLIST=YESの場合、複数の辞書ファイルのCOUNTLIST用ファイルが %s に"
    "重なります。辞書ファイルの名前は拡張子を除いて別々でなければなりません";

// The batch list's message for a refusal of the plan.
const char* MessageOf(RunPlan::Refusal refusal) {
  switch (refusal) {
    case RunPlan::Refusal::kNoInput:
      return kNoInput;
    case RunPlan::Refusal::kNoDictionary:
      return kNoDict;
    case RunPlan::Refusal::kCountListDictionary:
      return kCntDict;
    case RunPlan::Refusal::kNewDictionary:
      return kNewDict;
    case RunPlan::Refusal::kNoOutputFolder:
      return kNoFolder;
    case RunPlan::Refusal::kForbiddenInFolder:
      return kForbiddenInFolder;
    case RunPlan::Refusal::kBackupInput:
      return kBackupInput;
    case RunPlan::Refusal::kForbiddenInName:
      return kForbiddenInName;
    case RunPlan::Refusal::kOutputIsRead:
      return kOutputIsRead;
    case RunPlan::Refusal::kSharedOutput:
      return kSharedOutput;
    case RunPlan::Refusal::kCountListIsRunFile:
      return kCountListIsRunFile;
    case RunPlan::Refusal::kSharedCountList:
      return kSharedCountList;
    case RunPlan::Refusal::kNone:
      break;
  }
  return "";
}

}  // namespace

BatchList::BatchList(FileSystem& files, const CIni& settings, CMsg& msg)
    : files_(files), settings_(settings), msg_(msg) {}

bool BatchList::LoadBatchList(const std::string& path, RunPlan* plan) {
  return ReadBatchList(path, plan) && CheckBatchList(plan) && FindCommonFolder(plan) &&
         MakeOutNames(plan) && CheckFileClashes(*plan);
}

void BatchList::Report(const char* message) { msg_.Report(MsgKind::Error, message); }

bool BatchList::ReadBatchList(const std::string& path, RunPlan* plan) {
  ListFile list(files_, settings_.charset());
  if (!list.Open(path)) {
    Report(kCannotOpen);
    return false;
  }
  std::vector<std::string> names;
  if (!list.ReadNamesForRun(ListFile::Names::kInputs, &names)) {
    Report(kCannotReadIn);
    return false;
  }
  plan->SetInputs(std::move(names));
  if (!list.ReadNamesForRun(ListFile::Names::kDictionaries, &names)) {
    Report(kCannotReadDict);
    return false;
  }
  plan->SetDictionaries(names);
  if (!list.ReadOutput(&output_)) {
    Report(kCannotReadOut);
    return false;
  }
  return true;
}

bool BatchList::CheckBatchList(RunPlan* plan) {
  RunPlan::Refusal refusal = plan->CheckLists();
  if (refusal == RunPlan::Refusal::kNone) refusal = plan->CheckDictionaries(settings_);
  if (refusal == RunPlan::Refusal::kNone) {
    plan->ChooseInPlace(output_.InOut, output_.NoBackup, settings_.KeepBackup);
    refusal = plan->SetOutput(output_.Folder, output_.Prefix, output_.Suffix, output_.Reorg);
  }
  if (refusal == RunPlan::Refusal::kNone) return true;
  Report(MessageOf(refusal));
  return false;
}

bool BatchList::FindCommonFolder(RunPlan* plan) {
  if (plan->CheckBackupInputs() != RunPlan::Refusal::kNone) {
    Report(kBackupInput);
    return false;
  }
  plan->FindCommonFolder();
  return true;
}

bool BatchList::MakeOutNames(RunPlan* plan) {
  if (plan->MakeOutNames() != RunPlan::Refusal::kNone) {
    Report(kForbiddenInName);
    return false;
  }
  return true;
}

bool BatchList::CheckFileClashes(const RunPlan& plan) {
  std::string name;
  const RunPlan::Refusal refusal = plan.CheckFileClashes(files_, settings_, &name);
  if (refusal == RunPlan::Refusal::kNone) return true;
  std::string message = MessageOf(refusal);
  const std::size_t slot = message.find("%s");
  if (slot != std::string::npos) message.replace(slot, 2, settings_.charset().ToUtf8(name));
  msg_.Report(MsgKind::Error, message);
  return false;
}
