/*
 * Checks that EngineErrors::Text turns each error and its detail into a Japanese message. File
 * names in that message are converted from the character set given. Report shows that same text as
 * exactly one error box, not a question. With no message object, or with messages switched off,
 * nothing is shown.
 */
#include "engines/EngineErrors.h"

#include <gtest/gtest.h>

#include <string>

#include "EngineHarness.h"
#include "settings/CMsg.h"
#include "support/FakeUi.h"

namespace {

TEST(EngineErrorsTest, EveryMessageWithItsDetail) {
  // The dictionary and the input at the line they have just delivered; file names in CP932.
  StringSource dict("/d/\x8e\xab\x8f\x91.txt", "a\nb\nc\n");  // 辞書.txt
  for (int i = 0; i < 3; ++i) dict.ReadLine(LF);
  StringSource in("/d/in.txt", "1\n2\n3\n4\n5\n6\n7\n");
  for (int i = 0; i < 7; ++i) in.ReadLine(LF);
  ErrorDetail out_line;
  out_line.file = "/d/out.txt";
  out_line.line = 42;

  struct Row {
    EngineError error;
    ErrorDetail detail;
    std::string expected;
  };
  const Row rows[] = {
      {EngineError::kStoreNotCreated, ErrorDetail::Text("Work"), "Work が割り当てられません"},
      {EngineError::kDictionaryLine, ErrorDetail::At(dict), "/d/辞書.txtの3行目にエラーがあります"},
      {EngineError::kStoreFull, ErrorDetail::Text("Bag2"), "Bag2にデータが追加できません"},
      {EngineError::kInputLine, ErrorDetail::At(in), "/d/in.txtの7行目にエラーがあります"},
      {EngineError::kLineNotCopied, out_line,
       "/d/out.txt の42行目を処理中にバッファ間でのコピーができませんでした"},
      {EngineError::kSlotsNotFitted, {}, "DCT_ENTRYの調整に失敗しました"},
      {EngineError::kLineOutOfMemory, ErrorDetail::At(in),
       "/d/in.txtの7行目を処理中にメモリ不足が発生しました"},
      {EngineError::kIndexNotFitted, {}, "DCT_ENTRYバッファの調整に失敗しました"},
      {EngineError::kCountListNotCreated, {}, "COUNTLIST用ファイルが作成できませんでした"},
      {EngineError::kCountListNotWritten, {}, "COUNTLIST用ファイルに書き出せませんでした"},
      {EngineError::kNewDictionaryNotCreated, {}, "新しい辞書ファイルが作成できませんでした"},
      {EngineError::kNewDictionaryNotWritten, {}, "新しい辞書ファイルに書き出せませんでした"},
      {EngineError::kPatternTestFailed, ErrorDetail::Text("\x82\xa0+"),
       "[VBScript] Testでパターン あ+ が処理できません"},
      {EngineError::kPatternReplaceFailed, ErrorDetail::At(in, "(a"),
       "[VBScript] Replaceで(a が処理できません\n（/d/in.txtの7行目を処理中）"},
      {EngineError::kRegExpNotCreated, {}, "VB RegExp 5.5: オブジェクトが作成できません"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.expected);
    FakeUi ui;
    CMsg msg(&ui);
    // Text and Report are held to the same expected string, so Report shows Text's result
    // unchanged.
    EXPECT_EQ(row.expected, EngineErrors::Text(row.error, row.detail, Charset::Cp932()));
    EngineErrors(&msg, Charset::Cp932()).Report(row.error, row.detail);
    ASSERT_EQ(1u, ui.boxes.size());
    EXPECT_EQ(MsgKind::Error, ui.boxes[0].kind);
    EXPECT_FALSE(ui.boxes[0].question);
    EXPECT_EQ(row.expected, ui.boxes[0].text);
  }
}

// Names are shown from the character set they are in: the same bytes read as CP932 and as
// UTF-8 make different names.
TEST(EngineErrorsTest, NamesAreConvertedFromTheirCharacterSet) {
  ErrorDetail detail;
  detail.file = "/d/\xe8\xbe\x9e.txt";  // 辞.txt in UTF-8
  detail.line = 1;
  EXPECT_EQ("/d/辞.txtの1行目にエラーがあります",
            EngineErrors::Text(EngineError::kInputLine, detail, Charset::Utf8()));
  // The same bytes read as CP932 make a different name, which shows that the conversion follows
  // the charset argument.
  EXPECT_NE(EngineErrors::Text(EngineError::kInputLine, detail, Charset::Utf8()),
            EngineErrors::Text(EngineError::kInputLine, detail, Charset::Cp932()));
}

TEST(EngineErrorsTest, NothingShownWithoutReporterOrWhenSwitchedOff) {
  // No reporter: nothing.
  EngineErrors(nullptr, Charset::Cp932()).Report(EngineError::kCountListNotCreated);
  FakeUi ui;
  CMsg msg(&ui);
  // Enabled set to false stops Report before anything reaches the UI.
  msg.Enabled = false;
  EngineErrors(&msg, Charset::Cp932()).Report(EngineError::kCountListNotCreated);
  EXPECT_TRUE(ui.boxes.empty());
}

}  // namespace
