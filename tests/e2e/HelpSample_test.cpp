// The help in the terminal as a user meets it: a missing settings file, the explanation and
// the sample, writing the sample as Xamo.ini, and a second run that uses the written file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "help/HelpText.h"
#include "platform/Cp932.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

namespace {

RunResult RunIn(const std::string& program, const std::string& cwd, const std::string& arg,
                const std::string& input = "") {
  RunOptions options;
  options.program = program;
  options.cwd = cwd;
  options.args = {arg};
  options.input = input;
  return RunXamo(options);
}

std::string MissingQuestion(const std::string& ini_path) {
  return "confirmation: " + ini_path + " が見つかりません。\n\n説明を表示しますか？ [y/N] ";
}

std::string HelpAndButton() {
  return HelpText::TerminalText() + "\nこのサンプルをXamo.iniとして書き出す [y/N] ";
}

std::string WriteQuestion(const std::string& folder) {
  return "confirmation: " + folder + " にXamo.ini を出力してよろしいですか？ [y/N] ";
}

// The missing settings file is named as argument and lies in another folder than the
// program: the sample goes to that folder, always as Xamo.ini, and the run ends with 1.
TEST(HelpSampleTest, AnswersDecideWhetherXamoIniIsWritten) {
  struct Row {
    const char* name;
    const char* input;
    bool wrote;
    std::string err;  // after the missing-settings question; %F stands for the folder
  };
  const std::string help = HelpAndButton();
  const Row rows[] = {
      {"all yes", "y\ny\ny\n", true,
       help + WriteQuestion("%F") + "information: %F にXamo.ini を出力しました\n"},
      {"no to the explanation", "n\n", false, ""},
      {"no at the button", "y\nn\n", false, help},
      {"no to the folder", "y\ny\nn\n", false, help + WriteQuestion("%F")},
      {"input ends at the button", "y\n", false, help + "\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempDir dir;
    std::string program = CopyProgramTo(dir / "bin");
    std::filesystem::create_directories(dir / "settings");
    const std::string folder = dir / "settings/";

    RunResult r = RunIn(program, dir.Path(), folder + "mine.ini", row.input);

    EXPECT_EQ(1, r.exitCode);
    std::string err = row.err;
    for (std::string::size_type at; (at = err.find("%F")) != std::string::npos;) {
      err.replace(at, 2, folder);
    }
    EXPECT_EQ(MissingQuestion(folder + "mine.ini") + err, r.err);
    if (row.wrote) {
      EXPECT_EQ(HelpText::SampleFile(), ReadBytes(folder + "Xamo.ini"));
    } else {
      EXPECT_FALSE(PathExists(folder + "Xamo.ini"));
    }
    EXPECT_FALSE(PathExists(folder + "mine.ini"));
    EXPECT_FALSE(PathExists(dir / "bin/Xamo.ini"));
    EXPECT_FALSE(PathExists(dir / "Xamo.ini"));
  }
}

TEST(HelpSampleTest, WrittenSampleRunsTheSampleFiles) {
  TempDir dir;
  std::string program = CopyProgramTo(dir / "bin");
  const std::string folder = dir / "work/";
  std::filesystem::create_directories(folder);
  RunResult first = RunIn(program, dir.Path(), folder + "Xamo.ini", "y\ny\ny\n");
  ASSERT_EQ(1, first.exitCode);
  ASSERT_TRUE(PathExists(folder + "Xamo.ini")) << first.err;
  for (const char* name : {"sample.txt", "sample_dict.txt"}) {
    std::filesystem::copy_file(std::string(XAMO_SOURCE_DIR) + "/examples/" + name, folder + name);
  }

  // The sample's file names are relative: they are taken from the current folder.
  RunResult second = RunIn(program, folder, "Xamo.ini");

  EXPECT_EQ(0, second.exitCode) << second.err;
  EXPECT_EQ(0u, second.err.rfind("information: 処理が終了しました", 0)) << second.err;
  EXPECT_EQ(cp932::FromUtf8(
                "Xamoは大きなテキストファイルを一括置換するツールです。\r\n"
                "コンピュータの前に座ったユーザは、サーバの設定をすべて確認してください。\r\n"
                "\r\n"
                "辞書に書いた順に置換が適用されます。一行に何度できる置換もすべて行われます。\r\n"
                "// この行も置換の対象です：サーバ\r\n"),
            ReadBytes(folder + "sample_out.txt"));
}

}  // namespace
