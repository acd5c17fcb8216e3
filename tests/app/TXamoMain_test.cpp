// Whole runs through the run object with a scripted front-end, for what only a whole run
// shows. The rest of start-up and the ending are covered end to end by e2e/Startup_test.cpp.
#include "app/TXamoMain.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/Charset.h"
#include "platform/FileSystem.h"
#include "support/FakeUi.h"
#include "support/TempDir.h"

namespace {

// The mode 1 engine's work block grows along with the input buffer and always exceeds the
// line, so that a long line asks only the reader's question.
TEST(TXamoMainTest, ModeOneWorkBlockKeepsPaceWithTheInput) {
  TempDir dir;
  WriteBytes(dir / "x.ini", "[File]\r\nIN=" + dir / "in.txt" + "\r\nDICT=" + dir / "dict.txt" +
                                "\r\nOUT=" + dir / "out.txt" +
                                "\r\nINBUF=1\r\nOUTBUF=1\r\n[Message]\r\nEND=OFF\r\n");
  WriteBytes(dir / "dict.txt", "a b\r\n");
  const std::string line = std::string(1500, 'a') + "x";
  WriteBytes(dir / "in.txt", "a\r\n" + line + "\r\n" + line);
  FakeUi ui;
  ui.answers = {kAnswerYes};
  TXamoMain main(ui, FileSystem::Default(Charset::Cp932()), {dir / "x.ini"});
  EXPECT_EQ(0, main.FormCreate());
  ASSERT_EQ(1u, ui.boxes.size());
  EXPECT_EQ(0u, ui.boxes[0].text.find("【入力】"));
  const std::string replaced = std::string(1500, 'b') + "x";
  EXPECT_EQ("b\r\n" + replaced + "\r\n" + replaced, ReadBytes(dir / "out.txt"));
}

}  // namespace
