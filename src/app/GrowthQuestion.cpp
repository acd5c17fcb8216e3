// Tested by GrowthQuestion_test.cpp and through the reader, the writer and the mode 1
// engine.
#include "app/GrowthQuestion.h"

#include "platform/Charset.h"
#include "settings/CMsg.h"

// The size shows in whole kilobytes, rounded down: 1536000 bytes as 1500K, under 1024 bytes as 0K.
std::string GrowthQuestion::Text(Buffer buffer, const std::string& shown_file, std::int64_t line,
                                 std::uint64_t size, std::int32_t step_kb) {
  // Any buffer but the input and the output gets the engine's label.
  const char* which = buffer == Buffer::kInput    ? "【入力】"
                      : buffer == Buffer::kOutput ? "【出力】"
                                                  : "【変換中】";
  return which + shown_file + " の\n" + std::to_string(line) +
         "行目の長さが現在のバッファの大きさ(" + std::to_string(size / 1024) +
         "K)を超えました\nもう" + std::to_string(step_kb) +
         "Kバッファを増やして処理を続けますか？\n「いいえ」を選択するとここで処理を中止します";
}

bool GrowthQuestion::MayGrow(Buffer buffer, const std::string& file, std::int64_t line,
                             std::uint64_t size, std::int32_t step_kb) {
  // The name is converted from the names' character set first; no reporter, or any answer but Yes,
  // refuses the growth.
  return msg_ != nullptr && msg_->Ask(MsgKind::Warning, Text(buffer, names_->ToUtf8(file), line,
                                                             size, step_kb)) == kAnswerYes;
}
