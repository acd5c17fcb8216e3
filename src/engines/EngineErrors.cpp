// Tested by EngineErrors_test.cpp.
#include "engines/EngineErrors.h"

#include <cstdint>
#include <string>

#include "fileio/CFile.h"
#include "platform/Cp932.h"
#include "settings/CMsg.h"

namespace {

std::string Name(const CFile& file) { return cp932::ToUtf8(file.FileName); }

}  // namespace

std::string EngineErrors::Text(int code, const std::string& text) const {
  const std::string name = cp932::ToUtf8(text);
  switch (code) {
    case 1:
      return name + " が割り当てられません";
    case 2:
      return Name(dict_) + "の" + std::to_string(dict_.LineCount) + "行目にエラーがあります";
    case 3:
      return name + "にデータが追加できません";
    case 4:
      if (mode_ != 2) return {};
      return Name(in_) + "の" + std::to_string(in_.LineCount) + "行目にエラーがあります";
    case 5:
      if (mode_ == 2) return "DCT_ENTRYの調整に失敗しました";
      if (mode_ == 3) {
        return Name(in_) + "の" + std::to_string(in_.LineCount) +
               "行目を処理中にメモリ不足が発生しました";
      }
      return Name(out_) + " の" + std::to_string(std::int64_t{out_.LineCount} + 1) +
             "行目を処理中にバッファ間でのコピーができませんでした";
    case 6:
      if (mode_ == 2) return {};
      return "DCT_ENTRYバッファの調整に失敗しました";
    case 7:
      return "COUNTLIST用ファイルが作成できませんでした";
    case 8:
      return "COUNTLIST用ファイルに書き出せませんでした";
    case 9:
      return "新しい辞書ファイルが作成できませんでした";
    case 10:
      return "新しい辞書ファイルに書き出せませんでした";
    case 20:
      if (mode_ != 3) return {};
      return "[VBScript] Testでパターン " + name + " が処理できません";
    case 21:
      if (mode_ != 3) return {};
      return "[VBScript] Replaceで" + name + " が処理できません\n（" + Name(in_) + "の" +
             std::to_string(in_.LineCount) + "行目を処理中）";
    default:
      return {};
  }
}

void EngineErrors::Report(int code, const std::string& text) const {
  if (msg_ == nullptr) return;
  const std::string message = Text(code, text);
  if (!message.empty()) msg_->Report(MsgKind::Error, message);
}
