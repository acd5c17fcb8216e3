// Tested through BatchList_test.cpp and the end-to-end suites.
#include "app/PlanMessages.h"

namespace planmessages {

namespace {

// The clashes name the file that would be overwritten in place of %s.
const char* TextOf(RunPlan::Refusal refusal) {
  // Each refusal maps to a fixed text. The clash cases (kOutputIsRead, kSharedOutput,
  // kCountListIsRunFile, kSharedCountList) each hold one %s, where the file name goes.
  switch (refusal) {
    case RunPlan::Refusal::kNoInput:
      return "入力ファイルが一つもありません";
    case RunPlan::Refusal::kNoDictionary:
      return "辞書ファイルが一つもありません";
    case RunPlan::Refusal::kCountListDictionary:
      return "COUNTLIST=YESの場合、辞書ファイルの拡張子は.cnt以外でなければなりません";
    case RunPlan::Refusal::kNewDictionary:
      return "NOZERO_DICTOUT=YESの場合、辞書ファイルの拡張子は.new以外でなければなりません";
    case RunPlan::Refusal::kNoOutputFolder:
      return "出力先フォルダが指定されていません";
    case RunPlan::Refusal::kForbiddenInFolder:
      return "フォルダ名・ファイル名に \\ / : , ; * ? \" < > | は使えません";
    case RunPlan::Refusal::kBackupInput:
      return "IN=OUTでバックアップをとる場合は、入力ファイル名の拡張子は.bak以外でなければなりま"
             "せん";
    case RunPlan::Refusal::kForbiddenInName:
      return "フォルダ名・ファイル名に\\/:,;*?\"<>|は使えません";
    case RunPlan::Refusal::kOutputIsRead:
      return "出力ファイル %s は他の入力ファイル・辞書ファイル以外でなければなりません";
    case RunPlan::Refusal::kSharedOutput:
      return "出力ファイル %s に複数の出力が重なります。出力ファイルは別々のファイルでなければ"
             "なりません";
    case RunPlan::Refusal::kCountListIsRunFile:
      return "COUNTLIST=YESの場合、COUNTLIST用ファイル %s は入力ファイル・出力ファイル・辞書"
             "ファイル以外でなければなりません";
    case RunPlan::Refusal::kSharedCountList:
      return "COUNTLIST=YESの場合、複数の辞書ファイルのCOUNTLIST用ファイルが %s に重なります。"
             "辞書ファイルの名前は拡張子を除いて別々でなければなりません";
    // kNone has no text, so the empty string below makes Text return the prefix alone, and name is
    // dropped because no %s is found.
    case RunPlan::Refusal::kNone:
      break;
  }
  return "";
}

}  // namespace

std::string Text(RunPlan::Refusal refusal, const std::string& prefix, const std::string& name) {
  std::string message = prefix + TextOf(refusal);
  // Only the first %s is filled, and texts without one ignore name. For example, kSharedOutput
  // with prefix "[autoexec.lst] " and name "/out/a.txt" gives the prefix, then the text with
  // /out/a.txt in place of %s.
  const std::size_t slot = message.find("%s");
  if (slot != std::string::npos) message.replace(slot, 2, name);
  return message;
}

}  // namespace planmessages
