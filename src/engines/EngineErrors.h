// The messages of the engines' ReportError, one table for the three engines.
//
// Each engine builds its messages from a code and an optional text through one
// EngineErrors object that knows the engine's mode and the three files whose names and line
// numbers appear in the messages. Codes and their texts:
//
//   1  text + " が割り当てられません"                          (a store cannot be created)
//   2  dictionary + "の" + its LineCount + "行目にエラーがあります"   (invalid dictionary line)
//   3  text + "にデータが追加できません"                        (a store refused an entry)
//   4  mode 2: input + "の" + LineCount + "行目にエラーがあります"
//   5  mode 1: output + " の" + (LineCount + 1) + "行目を処理中にバッファ間でのコピーが..."
//      mode 2: "DCT_ENTRYの調整に失敗しました"
//      mode 3: input + "の" + LineCount + "行目を処理中にメモリ不足が発生しました"
//   6  modes 1 and 3: "DCT_ENTRYバッファの調整に失敗しました"
//   7-10 the count list and the new dictionary
//   20, 21 mode 3: the regular-expression component could not process text (the pattern)
//
// A code that the mode does not raise has no text and shows nothing.
#pragma once

#include <string>

class CFile;
class CMsg;

class EngineErrors {
 public:
  /// mode is 1, 2 or 3 (the engine's own column). None of the objects is owned; msg may be
  /// null (nothing is shown).
  EngineErrors(int mode, const CFile& in, const CFile& dict, const CFile& out, CMsg* msg)
      : mode_(mode), in_(in), dict_(dict), out_(out), msg_(msg) {}

  /// The message of code with text (CP932) inserted, in UTF-8; empty when this mode does not
  /// raise the code.
  std::string Text(int code, const std::string& text) const;
  /// Shows Text as an error box through the reporter (when it is enabled).
  void Report(int code, const std::string& text) const;

 private:
  int mode_;
  const CFile& in_;
  const CFile& dict_;
  const CFile& out_;
  CMsg* msg_;
};
