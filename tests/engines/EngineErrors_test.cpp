#include "engines/EngineErrors.h"

#include <gtest/gtest.h>

#include <string>

#include "fileio/CFileIn.h"
#include "fileio/CFileOut.h"
#include "settings/CIni.h"
#include "settings/CMsg.h"
#include "support/FakeUi.h"

namespace {

TEST(EngineErrorsTest, MessagesOfEachModeColumn) {
  CIni ini(nullptr);
  CFileIn in(FileSystem::Default(), &ini, nullptr);
  CFileIn dict(FileSystem::Default(), &ini, nullptr);
  CFileOut out(FileSystem::Default(), &ini, nullptr);
  in.FileName = "/d/in.txt";
  in.LineCount = 7;
  dict.FileName = "/d/\x8e\xab\x8f\x91.txt";  // 辞書.txt in CP932
  dict.LineCount = 3;
  out.FileName = "/d/out.txt";
  out.LineCount = 41;

  struct Row {
    int mode;
    int code;
    const char* text;
    std::string expected;  // "" when the mode does not raise the code
  };
  const Row rows[] = {
      {1, 1, "Work", "Work が割り当てられません"},
      {3, 1, "WIndex", "WIndex が割り当てられません"},
      {1, 2, "", "/d/辞書.txtの3行目にエラーがあります"},
      {2, 2, "", "/d/辞書.txtの3行目にエラーがあります"},
      {1, 3, "Bag2", "Bag2にデータが追加できません"},
      {1, 4, "", ""},
      {2, 4, "", "/d/in.txtの7行目にエラーがあります"},
      {3, 4, "", ""},
      {1, 5, "", "/d/out.txt の42行目を処理中にバッファ間でのコピーができませんでした"},
      {2, 5, "", "DCT_ENTRYの調整に失敗しました"},
      {3, 5, "", "/d/in.txtの7行目を処理中にメモリ不足が発生しました"},
      {1, 6, "", "DCT_ENTRYバッファの調整に失敗しました"},
      {2, 6, "", ""},
      {3, 6, "", "DCT_ENTRYバッファの調整に失敗しました"},
      {1, 7, "", "COUNTLIST用ファイルが作成できませんでした"},
      {2, 8, "", "COUNTLIST用ファイルに書き出せませんでした"},
      {3, 9, "", "新しい辞書ファイルが作成できませんでした"},
      {1, 10, "", "新しい辞書ファイルに書き出せませんでした"},
      {1, 20, "a+", ""},
      {3, 20, "\x82\xa0+", "[VBScript] Testでパターン あ+ が処理できません"},
      {2, 21, "a+", ""},
      {3, 21, "(a", "[VBScript] Replaceで(a が処理できません\n（/d/in.txtの7行目を処理中）"},
      {1, 99, "", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("mode " + std::to_string(row.mode) + " code " + std::to_string(row.code));
    FakeUi ui;
    CMsg msg(&ui);
    EngineErrors errors(row.mode, in, dict, out, &msg);
    EXPECT_EQ(row.expected, errors.Text(row.code, row.text));
    errors.Report(row.code, row.text);
    if (row.expected.empty()) {
      EXPECT_TRUE(ui.boxes.empty());
    } else {
      ASSERT_EQ(1u, ui.boxes.size());
      EXPECT_EQ(MsgKind::Error, ui.boxes[0].kind);
      EXPECT_FALSE(ui.boxes[0].question);
      EXPECT_EQ(row.expected, ui.boxes[0].text);
    }
  }
}

TEST(EngineErrorsTest, NothingShownWithoutReporterOrWhenSwitchedOff) {
  CIni ini(nullptr);
  CFileIn in(FileSystem::Default(), &ini, nullptr);
  CFileOut out(FileSystem::Default(), &ini, nullptr);
  EngineErrors(1, in, in, out, nullptr).Report(7, "");  // no reporter: no crash, nothing
  FakeUi ui;
  CMsg msg(&ui);
  msg.Enabled = false;
  EngineErrors(1, in, in, out, &msg).Report(7, "");
  EXPECT_TRUE(ui.boxes.empty());
}

}  // namespace
