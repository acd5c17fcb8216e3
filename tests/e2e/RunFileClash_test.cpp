// Runs whose files would overwrite each other are refused before the first pass, with a
// message naming the file, and leave every file as it was: a count list over the input, an
// output over another listed input, one file listed twice in place, two dictionaries with
// one count list.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/RunProgram.h"
#include "support/TempDir.h"

namespace {

using Names = std::vector<std::string>;
using Files = std::map<std::string, std::string>;  // name below the test folder -> bytes

// Every file of the map still holds its bytes, and none of the names given exists.
void ExpectUntouched(const TempDir& dir, const Files& files, const Names& absent) {
  for (const auto& [name, bytes] : files) EXPECT_EQ(bytes, ReadBytes(dir / name)) << name;
  for (const std::string& name : absent) EXPECT_FALSE(PathExists(dir / name)) << name;
}

TEST(RunFileClashTest, SingleRunCountListOverTheFileInPlace) {
  TempDir dir;
  const Files files = {{"data.txt", "a A\n"}, {"data.new", "abc\n"}};
  for (const auto& [name, bytes] : files) WriteBytes(dir / name, bytes);
  WriteBytes(dir / "x.ini",
             "[File]\r\nIN=data.new\r\nOUT=data.new\r\nDICT=data.txt\r\nIFSAME=NOBACKUP\r\n"
             "COUNTLIST=YES\r\nNOZERO_DICTOUT=YES\r\n[Format]\r\nIN_LF=LF\r\nDICT_LF=LF\r\n"
             "[Message]\r\nPROGRESS=OFF\r\n");
  RunOptions options;
  options.args = {"x.ini"};
  options.cwd = dir.Path();
  const RunResult r = RunXamo(options);
  EXPECT_EQ(1, r.exitCode);
  EXPECT_EQ("error: COUNTLIST=YESの場合、COUNTLIST用ファイル " + dir / "data.new" +
                " はIN=/OUT=/DICT=のファイル以外にしてください\n",
            r.err);
  ExpectUntouched(dir, files, {"data.cnt"});
}

// A list file as the dialog writes it.
std::string ListText(const Names& inputs, const Names& dicts, const std::string& out) {
  std::string text = "[In]\r\nCOUNT=" + std::to_string(inputs.size()) + "\r\n";
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    text += "I_" + std::to_string(i) + "=" + inputs[i] + "\r\n";
  }
  text += "[Dict]\r\nCOUNT=" + std::to_string(dicts.size()) + "\r\n";
  for (std::size_t i = 0; i < dicts.size(); ++i) {
    text += "D_" + std::to_string(i) + "=" + dicts[i] + "\r\n";
  }
  return text + "[Out]\r\n" + out;
}

TEST(RunFileClashTest, BatchListRefusedBeforeTheFirstPass) {
  struct Row {
    const char* name;
    Names inputs;  // below the test folder
    Names dicts;
    std::string out;      // the [Out] lines; "@" stands for the test folder
    std::string file;     // [File] lines of the settings
    std::string message;  // "@" stands for the test folder
    Names absent;         // files the refused run must not make
  };
  const Row rows[] = {
      {"a count list over an input",
       {"data.new"},
       {"data.txt"},
       "IN_OUT=1\r\nNOBACKUP=1\r\n",
       "COUNTLIST=YES\r\nNOZERO_DICTOUT=YES\r\n",
       "[autoexec.lst] COUNTLIST=YESの場合、COUNTLIST用ファイル @data.new は入力ファイル・出力"
       "ファイル・辞書ファイル以外でなければなりません",
       {"data.cnt"}},
      {"an output over another listed input",
       {"a.txt", "new_a.txt"},
       {"data.txt"},
       "FOLDER=@\r\nPREFIX=new_\r\n",
       "",
       "[autoexec.lst] 出力ファイル @new_a.txt は他の入力ファイル・辞書ファイル以外でなければ"
       "なりません",
       {"new_new_a.txt"}},
      {"one file listed twice in place",
       {"a.txt", "new_a.txt", "a.txt"},
       {"data.txt"},
       "IN_OUT=1\r\n",
       "",
       "[autoexec.lst] 出力ファイル @a.txt は他の入力ファイル・辞書ファイル以外でなければ"
       "なりません",
       {"a.bak", "new_a.bak"}},
      {"two dictionaries with one count list",
       {"a.txt"},
       {"data.txt", "data.csv"},
       "FOLDER=@out\r\n",
       "COUNTLIST=YES\r\n",
       "[autoexec.lst] COUNTLIST=YESの場合、複数の辞書ファイルのCOUNTLIST用ファイルが "
       "@data.cnt に重なります。辞書ファイルの名前は拡張子を除いて別々でなければなりません",
       {"data.cnt", "out"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempDir dir;
    auto expand = [&](std::string text) {
      for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at)) {
        text.replace(at, 1, dir.Path());
        at += dir.Path().size();
      }
      return text;
    };
    const std::string program = CopyProgramTo(dir / "bin");
    WriteBytes(dir / "bin/Xamo.ini",
               "[File]\r\nIN=unused_in.txt\r\nDICT=unused_dict.txt\r\nOUT=unused_out.txt\r\n" +
                   row.file +
                   "[Format]\r\nIN_LF=LF\r\nDICT_LF=LF\r\n[Message]\r\nPROGRESS=OFF\r\n");
    Files files;
    Names inputs;
    Names dicts;
    for (const std::string& name : row.inputs) {
      files[name] = "a " + name + "\n";
      inputs.push_back(dir / name);
    }
    for (const std::string& name : row.dicts) {
      files[name] = "a A\n";
      dicts.push_back(dir / name);
    }
    for (const auto& [name, bytes] : files) WriteBytes(dir / name, bytes);
    WriteBytes(dir / "bin/Multi/autoexec.lst", ListText(inputs, dicts, expand(row.out)));

    RunOptions options;
    options.program = program;
    options.cwd = dir.Path();
    const RunResult r = RunXamo(options);
    EXPECT_EQ(1, r.exitCode);
    EXPECT_EQ("error: " + expand(row.message) + "\n", r.err);
    ExpectUntouched(dir, files, row.absent);
  }
}

}  // namespace
