/*
 * Checks how GrowthQuestion asks, as a warning question, whether a buffer may grow when a line
 * outgrows it. It covers the text for the input, output and work buffers, and that only a Yes lets
 * the buffer grow.
 */
#include "app/GrowthQuestion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Charset.h"
#include "settings/CMsg.h"
#include "support/FakeUi.h"

namespace {

using Buffer = BufferGrowth::Buffer;

// Shared end of every question, following the added size.
const std::string kTail =
    "Kバッファを増やして処理を続けますか？\n「いいえ」を選択するとここで処理を中止します";

// One text for the three buffers; the name is shown from the run's character set.
TEST(GrowthQuestionTest, TextNamesTheBufferTheFileTheLineAndTheSizes) {
  struct Row {
    Buffer buffer;
    const Charset* names;
    std::string file;
    std::string expected;
  };
  const Row rows[] = {
      {Buffer::kInput, &Charset::Cp932(), "a.txt",
       "【入力】a.txt の\n42行目の長さが現在のバッファの大きさ(12K)を超えました\nもう4" + kTail},
      {Buffer::kOutput, &Charset::Cp932(), "/d/\x83\x65\x83\x58\x83\x67.txt",
       "【出力】/d/テスト.txt の\n42行目の長さが現在のバッファの大きさ(12K)を超えました\nもう4" +
           kTail},
      {Buffer::kWork, &Charset::Utf8(), "/d/テスト.txt",
       "【変換中】/d/テスト.txt の\n42行目の長さが現在のバッファの大きさ(12K)を超えました\nもう4" +
           kTail},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.expected);
    FakeUi ui;
    CMsg msg(&ui);
    ui.answers = {kAnswerYes};
    EXPECT_TRUE(GrowthQuestion(&msg, *row.names).MayGrow(row.buffer, row.file, 42, 12288, 4));
    ASSERT_EQ(std::vector<std::string>{row.expected}, ui.Texts());
    EXPECT_EQ(MsgKind::Warning, ui.boxes[0].kind);
    EXPECT_TRUE(ui.boxes[0].question);
  }
}

// No grows nothing; without a reporter, or with messages off, nothing is asked and the
// answer is No.
TEST(GrowthQuestionTest, OnlyYesLetsTheBufferGrow) {
  FakeUi ui;
  CMsg msg(&ui);
  ui.answers = {kAnswerNo};
  EXPECT_FALSE(GrowthQuestion(&msg, Charset::Cp932()).MayGrow(Buffer::kInput, "a", 1, 1024, 1));
  EXPECT_EQ(1u, ui.boxes.size());

  ui.boxes.clear();
  ui.answers = {kAnswerYes};
  // With no reporter, the Yes still queued is never used and the answer is No.
  EXPECT_FALSE(GrowthQuestion(nullptr, Charset::Cp932()).MayGrow(Buffer::kOutput, "a", 1, 1024, 1));
  msg.Enabled = false;
  EXPECT_FALSE(GrowthQuestion(&msg, Charset::Cp932()).MayGrow(Buffer::kWork, "a", 1, 1024, 1));
  EXPECT_TRUE(ui.boxes.empty());
}

}  // namespace
