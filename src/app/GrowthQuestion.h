// The question before a buffer grows for a line that outgrew it, asked of the user through
// the reporter for the reader, the writer and the mode 1 engine alike:
//
//   【入力】<file> の\n<line>行目の長さが現在のバッファの大きさ(<size>K)を超えました\n
//   もう<step>Kバッファを増やして処理を続けますか？\n「いいえ」を選択するとここで処理を中止します
//
// with 【出力】 for the output buffer and 【変換中】 for the engine's work block. With messages
// off (ERROR=OFF) the reporter answers No: the line then ends the pass.
#pragma once

#include <cstdint>
#include <string>

#include "fileio/BufferGrowth.h"

class Charset;
class CMsg;

class GrowthQuestion : public BufferGrowth {
 public:
  /// Neither is owned; both must outlive the question. names is the character set of the
  /// file names asked about. Without a reporter every answer is No.
  GrowthQuestion(CMsg* msg, const Charset& names) : msg_(msg), names_(&names) {}

  /// The question's text (UTF-8).
  static std::string Text(Buffer buffer, const std::string& shown_file, std::int64_t line,
                          std::uint64_t size, std::int32_t step_kb);

  bool MayGrow(Buffer buffer, const std::string& file, std::int64_t line, std::uint64_t size,
               std::int32_t step_kb) override;

 private:
  CMsg* msg_;
  const Charset* names_;
};
