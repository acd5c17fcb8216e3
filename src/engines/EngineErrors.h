// The messages of the engines, one table for the three engines and the count list.
//
// Call sites name the message; the table composes its text from the ErrorDetail: a store's
// name or a pattern (text), and the file and line number a message names. The texts:
//
//   kStoreNotCreated          text + " が割り当てられません"
//   kDictionaryLine           file + "の" + line + "行目にエラーがあります"
//   kStoreFull                text + "にデータが追加できません"
//   kInputLine                file + "の" + line + "行目にエラーがあります"
//   kLineNotCopied            file + " の" + line + "行目を処理中にバッファ間でのコピーが..."
//   kSlotsNotFitted           "DCT_ENTRYの調整に失敗しました"
//   kLineOutOfMemory          file + "の" + line + "行目を処理中にメモリ不足が発生しました"
//   kIndexNotFitted           "DCT_ENTRYバッファの調整に失敗しました"
//   kCountListNotCreated ...  the count list and the new dictionary (no detail)
//   kPatternTestFailed        "[VBScript] Testでパターン " + text + " が処理できません"
//   kPatternReplaceFailed     "[VBScript] Replaceで" + text + ... + file + line
//   kRegExpNotCreated         "VB RegExp 5.5: オブジェクトが作成できません"
#pragma once

#include <cstdint>
#include <string>

class Charset;
class CMsg;
class LineSource;
struct LineContext;

enum class EngineError {
  kStoreNotCreated,          // a store (bag, index, work block) cannot be created
  kDictionaryLine,           // a dictionary line without a valid entry
  kStoreFull,                // a store refused an entry
  kInputLine,                // mode 2: an input line ends inside a double-byte character
  kLineNotCopied,            // mode 1: the line does not fit the work block
  kSlotsNotFitted,           // mode 2: a first-byte index could not be fitted after loading
  kLineOutOfMemory,          // mode 3: memory ran out while a line was converted
  kIndexNotFitted,           // modes 1 and 3: the index could not be fitted after loading
  kCountListNotCreated,      // a .cnt file cannot be created
  kCountListNotWritten,      // a .cnt file refused a line
  kNewDictionaryNotCreated,  // a .new file cannot be created
  kNewDictionaryNotWritten,  // a .new file refused a line
  kPatternTestFailed,        // mode 3: the pattern could not be tested
  kPatternReplaceFailed,     // mode 3: the pattern could not replace
  kRegExpNotCreated,         // mode 3: the regular-expression object cannot be created
};

/// What a message inserts besides its fixed text.
struct ErrorDetail {
  std::string text;       // a store's name or a pattern (run's character set)
  std::string file;       // the file the message names (run's character set)
  std::int64_t line = 0;  // the line number the message shows

  /// A store's name or a pattern.
  static ErrorDetail Text(std::string text);
  /// The line the source has just delivered, with an optional pattern.
  static ErrorDetail At(const LineSource& source, std::string text = {});
  /// An input line, with an optional pattern.
  static ErrorDetail At(const LineContext& line, std::string text = {});
};

class EngineErrors {
 public:
  /// msg is not owned and may be null (nothing is shown); names is the character set of the
  /// detail's texts and file names. Both must outlive this object.
  EngineErrors(CMsg* msg, const Charset& names) : msg_(msg), names_(&names) {}

  /// The message in UTF-8, the detail's texts converted from names.
  static std::string Text(EngineError error, const ErrorDetail& detail, const Charset& names);
  /// Shows Text as an error box through the reporter (when it is enabled).
  void Report(EngineError error, const ErrorDetail& detail = {}) const;

 private:
  CMsg* msg_;
  const Charset* names_;
};
