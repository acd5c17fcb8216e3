// Tested by EngineErrors_test.cpp.
#include "engines/EngineErrors.h"

#include "engines/Engine.h"
#include "fileio/LineSource.h"
#include "platform/Charset.h"
#include "settings/CMsg.h"

// Builds a detail that carries only text, leaving file empty and line at 0. It suits the messages
// that name a store or a pattern and show no position.
ErrorDetail ErrorDetail::Text(std::string text) {
  ErrorDetail detail;
  detail.text = std::move(text);
  return detail;
}

// Reads the source's name and current line number at the moment of the call, so call it right
// after the failing line was delivered and before the source moves on.
ErrorDetail ErrorDetail::At(const LineSource& source, std::string text) {
  ErrorDetail detail;
  detail.text = std::move(text);
  detail.file = source.Name();
  detail.line = source.LineNumber();
  return detail;
}

// Copies the file and number held by the line context, with the optional pattern as text.
ErrorDetail ErrorDetail::At(const LineContext& line, std::string text) {
  ErrorDetail detail;
  detail.text = std::move(text);
  detail.file = line.file;
  detail.line = line.number;
  return detail;
}

std::string EngineErrors::Text(EngineError error, const ErrorDetail& detail, const Charset& names) {
  const std::string text = names.ToUtf8(detail.text);
  const std::string file = names.ToUtf8(detail.file);
  const std::string line = std::to_string(detail.line);
  switch (error) {
    case EngineError::kStoreNotCreated:
      return text + " が割り当てられません";
    case EngineError::kDictionaryLine:
    case EngineError::kInputLine:
      return file + "の" + line + "行目にエラーがあります";
    case EngineError::kStoreFull:
      return text + "にデータが追加できません";
    case EngineError::kLineNotCopied:
      return file + " の" + line + "行目を処理中にバッファ間でのコピーができませんでした";
    case EngineError::kSlotsNotFitted:
      return "DCT_ENTRYの調整に失敗しました";
    case EngineError::kLineOutOfMemory:
      return file + "の" + line + "行目を処理中にメモリ不足が発生しました";
    case EngineError::kIndexNotFitted:
      return "DCT_ENTRYバッファの調整に失敗しました";
    case EngineError::kCountListNotCreated:
      return "COUNTLIST用ファイルが作成できませんでした";
    case EngineError::kCountListNotWritten:
      return "COUNTLIST用ファイルに書き出せませんでした";
    case EngineError::kNewDictionaryNotCreated:
      return "新しい辞書ファイルが作成できませんでした";
    case EngineError::kNewDictionaryNotWritten:
      return "新しい辞書ファイルに書き出せませんでした";
    case EngineError::kPatternTestFailed:
      return "[VBScript] Testでパターン " + text + " が処理できません";
    case EngineError::kPatternReplaceFailed:
      return "[VBScript] Replaceで" + text + " が処理できません\n（" + file + "の" + line +
             "行目を処理中）";
    case EngineError::kRegExpNotCreated:
      return "VB RegExp 5.5: オブジェクトが作成できません";
  }
  return {};
}

// With a null reporter nothing is composed or shown. names_ comes from a reference in the
// constructor, so it is never null here.
void EngineErrors::Report(EngineError error, const ErrorDetail& detail) const {
  if (msg_ != nullptr) msg_->Report(MsgKind::Error, Text(error, detail, *names_));
}
