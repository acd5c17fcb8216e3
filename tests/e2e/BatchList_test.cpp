// Unattended multi-file runs from Multi/autoexec.lst, end to end: a copy of the program in a
// temporary folder with its own Xamo.ini and Multi/autoexec.lst, run in console mode.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/RunProgram.h"
#include "support/TempDir.h"

namespace {

using Names = std::vector<std::string>;

const std::string kNoInput = "[autoexec.lst] 入力ファイルが一つもありません";
const std::string kNoDict = "[autoexec.lst] 辞書ファイルが一つもありません";
const std::string kCntDict =
    "[autoexec.lst] COUNTLIST=YESの場合、辞書ファイルの拡張子は.cnt以外でなければなりません";
const std::string kNewDict =
    "[autoexec.lst] NOZERO_DICTOUT=YESの場合、辞書ファイルの拡張子は.new以外でなければなりません";
const std::string kNoFolder = "[autoexec.lst] 出力先フォルダが指定されていません";
const std::string kForbiddenInFolder =
    "[autoexec.lst] フォルダ名・ファイル名に \\ / : , ; * ? \" < > | は使えません";
const std::string kBackupInput =
    "[autoexec.lst] IN=OUTでバックアップをとる場合は、入力ファイル名の拡張子は.bak以外でなけれ"
    "ばなりません";
const std::string kForbiddenInName =
    "[autoexec.lst] フォルダ名・ファイル名に\\/:,;*?\"<>|は使えません";
const std::string kCannotOpen = "autoexec.lstが開けません";
const std::string kEnd = "information: 処理が終了しました";

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// A list file as the dialog writes it: [In], [Dict], then the [Out] lines given.
std::string ListText(const Names& inputs, const Names& dicts, const std::string& out) {
  std::string text = "[In]\r\nCOUNT=" + std::to_string(inputs.size()) + "\r\n";
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    text += "I_" + std::to_string(i) + "=" + inputs[i] + "\r\n";
  }
  text += "\r\n[Dict]\r\nCOUNT=" + std::to_string(dicts.size()) + "\r\n";
  for (std::size_t i = 0; i < dicts.size(); ++i) {
    text += "D_" + std::to_string(i) + "=" + dicts[i] + "\r\n";
  }
  return text + "\r\n[Out]\r\n" + out + "\r\n";
}

class BatchListTest : public testing::Test {
 protected:
  void SetUp() override {
    program_ = CopyProgramTo(dir_ / "bin");
    WriteBytes(Dict(), "a A\n");
    WriteSettings("");
  }

  // Xamo.ini beside the program; its IN, DICT and OUT are not used by a batch run.
  void WriteSettings(const std::string& file_lines) {
    WriteBytes(dir_ / "bin/Xamo.ini",
               "[File]\r\nIN=unused_in.txt\r\nDICT=unused_dict.txt\r\nOUT=unused_out.txt\r\n" +
                   file_lines +
                   "[Format]\r\nIN_LF=LF\r\nDICT_LF=LF\r\n[Message]\r\nPROGRESS=OFF\r\n");
  }
  void WriteList(const std::string& text) { WriteBytes(List(), text); }
  RunResult Run(int timeout_seconds = 60) {
    RunOptions options;
    options.program = program_;
    options.cwd = dir_.Path();
    options.timeoutSeconds = timeout_seconds;
    return RunXamo(options);
  }

  std::string P(const std::string& relative) const { return dir_ / relative; }
  std::string Dict() const { return dir_ / "dict/d1.txt"; }
  std::string List() const { return dir_ / "bin/Multi/autoexec.lst"; }

  TempDir dir_;
  std::string program_;
};

TEST_F(BatchListTest, NamingExample) {
  struct Row {
    const char* name;
    const char* folder;  // below the test folder
    const char* reorg;
    Names outputs;  // below the test folder, one per input
  };
  const Row rows[] = {
      {"flat, folder without trailing /",
       "out",
       "0",
       {"out/new_a_r.txt", "out/new_b_r.txt", "out/new_a_r[1].txt"}},
      {"flat, folder with trailing /",
       "out/",
       "0",
       {"out/new_a_r.txt", "out/new_b_r.txt", "out/new_a_r[1].txt"}},
      {"folders recreated below the common folder",
       "out",
       "1",
       {"out/data/new_a_r.txt", "out/data/sub/new_b_r.txt", "out/old/new_a_r.txt"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempDir fresh;  // the outputs of one row must not be seen by the next
    const Names inputs = {P("x/data/a.txt"), P("x/data/sub/b.txt"), P("x/old/a.txt")};
    const Names contents = {"a1\n", "a2\n", "a3\n"};
    for (std::size_t i = 0; i < inputs.size(); ++i) WriteBytes(inputs[i], contents[i]);
    std::string folder = fresh / row.folder;
    WriteList(ListText(inputs, {Dict()},
                       "FOLDER=" + folder + "\r\nPREFIX=new_\r\nSUFFIX=_r\r\nREORG=" + row.reorg));

    RunResult r = Run();
    EXPECT_EQ(0, r.exitCode);
    EXPECT_TRUE(Contains(r.err, kEnd)) << r.err;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
      EXPECT_EQ("A" + contents[i].substr(1), ReadBytes(fresh / row.outputs[i])) << i;
      EXPECT_EQ(contents[i], ReadBytes(inputs[i]));
    }
  }
}

// Without IN_OUT, a pair whose output is its input (the same path, or the same file reached
// through a link) is replaced in place with the settings' backup choice; the others are not.
TEST_F(BatchListTest, OutputThatIsItsInputIsReplacedInPlace) {
  WriteBytes(P("x/a.txt"), "a\n");
  WriteBytes(P("y/b.txt"), "ab\n");
  ASSERT_EQ(0, symlink(P("x").c_str(), P("link").c_str()));
  WriteList(ListText({P("x/a.txt"), P("y/b.txt")}, {Dict()}, "FOLDER=" + P("link")));

  RunResult r = Run();
  EXPECT_EQ(0, r.exitCode) << r.err;
  EXPECT_EQ("A\n", ReadBytes(P("x/a.txt")));
  EXPECT_EQ("a\n", ReadBytes(P("x/a.bak")));
  EXPECT_EQ("ab\n", ReadBytes(P("y/b.txt")));
  EXPECT_EQ("Ab\n", ReadBytes(P("x/b.txt")));
  EXPECT_FALSE(PathExists(P("y/b.bak")));
}

TEST_F(BatchListTest, InPlaceList) {
  struct Row {
    const char* name;
    const char* input;  // below the test folder
    const char* noBackup;
    bool replaced;
    const char* backup;  // "" when no backup may exist
    std::string message;
  };
  const Row rows[] = {
      {"with backup", "w/a.txt", "0", true, "w/a.bak", ""},
      {"without backup", "w/a.txt", "1", true, "", ""},
      {".bak input refused with backup", "w/c.Bak", "0", false, "", kBackupInput},
      {".bak input accepted without backup", "w/c.bak", "1", true, "", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::string input = P(row.input);
    WriteBytes(input, "a\n");
    // The folder is ignored in place, forbidden characters and all.
    WriteList(
        ListText({input}, {Dict()},
                 std::string("FOLDER=*?\r\nPREFIX=,\r\nIN_OUT=1\r\nNOBACKUP=") + row.noBackup));

    RunResult r = Run();
    EXPECT_EQ(row.message.empty() ? 0 : 1, r.exitCode);
    if (!row.message.empty()) {
      EXPECT_EQ("error: " + row.message + "\n", r.err);
    }
    EXPECT_EQ(row.replaced ? "A\n" : "a\n", ReadBytes(input));
    if (*row.backup != '\0') {
      EXPECT_EQ("a\n", ReadBytes(P(row.backup)));
    } else {
      EXPECT_FALSE(PathExists(P("w/a.bak")));
    }
    unlink(input.c_str());
    unlink(P("w/a.bak").c_str());
  }
}

// Every check that stops the run before the first pass: one message, exit code 1, nothing
// written.
TEST_F(BatchListTest, ListRefusedBeforeTheFirstPass) {
  struct Row {
    const char* name;
    std::string list;
    std::string fileSettings;
    std::string message;
  };
  const std::string in = P("x/a.txt");
  const std::string folder = "FOLDER=" + P("out");
  std::string junk;
  for (int i = 0; i < 4096; ++i) junk += static_cast<char>((i * 7919 + 13) % 256);
  const Row rows[] = {
      {"no [In]", "[Dict]\r\nCOUNT=1\r\nD_0=" + Dict() + "\r\n", "", kNoInput},
      {"blanks around = are part of the key", "[In]\r\nCOUNT = 1\r\nI_0=" + in + "\r\n", "",
       kNoInput},
      {"negative count", "[In]\r\nCOUNT=-1\r\nI_0=" + in + "\r\n", "", kNoInput},
      {"binary junk", junk, "", kNoInput},
      {"no dictionary", ListText({in}, {}, folder), "", kNoDict},
      {"negative dictionary count",
       "[In]\r\nCOUNT=1\r\nI_0=" + in + "\r\n[Dict]\r\nCOUNT=-3\r\nD_0=" + Dict() + "\r\n", "",
       kNoDict},
      {".cnt dictionary with a count list, checked before the folder",
       ListText({in}, {Dict(), P("dict/d.CNT")}, ""), "COUNTLIST=YES\r\n", kCntDict},
      {".new dictionary with a new dictionary", ListText({in}, {P("dict/d.new")}, folder),
       "COUNTLIST=YES\r\nNOZERO_DICTOUT=YES\r\n", kNewDict},
      {"no folder", ListText({in}, {Dict()}, "PREFIX=p"), "", kNoFolder},
      {"IN_OUT TRUE is no number: off", ListText({in}, {Dict()}, "IN_OUT=TRUE"), "", kNoFolder},
      {"forbidden character in the folder", ListText({in}, {Dict()}, folder + "*"), "",
       kForbiddenInFolder},
      {"comma in the prefix", ListText({in}, {Dict()}, folder + "\r\nPREFIX=a,"), "",
       kForbiddenInName},
      {"slash in the suffix", ListText({in}, {Dict()}, folder + "\r\nSUFFIX=/../.."), "",
       kForbiddenInName},
      {"semicolon in an input name", ListText({in, P("x/b;c.txt")}, {Dict()}, folder), "",
       kForbiddenInName},
  };
  WriteBytes(in, "a\n");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    WriteSettings(row.fileSettings);
    WriteList(row.list);
    RunResult r = Run();
    EXPECT_EQ(1, r.exitCode);
    EXPECT_EQ("error: " + row.message + "\n", r.err);
    EXPECT_EQ("a\n", ReadBytes(in));
    EXPECT_FALSE(PathExists(P("out")));
  }
}

TEST_F(BatchListTest, ListThatCannotBeReadIsRefused) {
  WriteBytes(P("x/a.txt"), "a\n");
  WriteList(ListText({P("x/a.txt")}, {Dict()}, "FOLDER=" + P("out")));
  // Another program writing the list holds it exclusively.
  int fd = open(List().c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  struct flock lock = {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  ASSERT_EQ(0, fcntl(fd, F_OFD_SETLK, &lock));

  RunResult r = Run();
  close(fd);
  EXPECT_EQ(1, r.exitCode);
  EXPECT_EQ("error: " + kCannotOpen + "\n", r.err);
  EXPECT_FALSE(PathExists(P("out")));
}

TEST_F(BatchListTest, KeysIgnoreLetterCase) {
  WriteBytes(P("x/a.txt"), "a\n");
  WriteList("[in]\r\ncount=1\r\ni_0=" + P("x/a.txt") + "\r\n[DICT]\r\nCount=1\r\nd_0=" + Dict() +
            "\r\n[out]\r\nfolder=" + P("out") + "\r\nprefix=p_\r\n");
  RunResult r = Run();
  EXPECT_EQ(0, r.exitCode) << r.err;
  EXPECT_EQ("A\n", ReadBytes(P("out/p_a.txt")));
}

// A missing key stands for an empty name, whose pass fails on opening it: the inputs before
// it are finished, and neither count list nor end message follows. COUNT may be as large as
// a list can say; the run must still end at once.
TEST_F(BatchListTest, EmptyNamesEndTheRunAtTheirPass) {
  struct Row {
    const char* name;
    std::string in;
    std::string dict;
    bool firstDone;
  };
  const std::string i0 = "I_0=" + P("x/a.txt") + "\r\n";
  const std::string d0 = "D_0=" + Dict() + "\r\n";
  const Row rows[] = {
      {"COUNT 2 with only I_0", "COUNT=2\r\n" + i0, "COUNT=1\r\n" + d0, true},
      {"huge COUNT", "COUNT=2000000000\r\n" + i0, "COUNT=1\r\n" + d0, true},
      {"huge COUNT with a far key",
       "COUNT=0x7FFFFFFF\r\n" + i0 + "I_2147483646=" + P("x/far.txt") + "\r\n", "COUNT=1\r\n" + d0,
       true},
      {"empty dictionary name fails the first pass", "COUNT=1\r\n" + i0,
       "COUNT=2000000000\r\n" + d0, false},
  };
  WriteSettings("COUNTLIST=YES\r\n");
  WriteBytes(P("x/far.txt"), "a\n");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    WriteBytes(P("x/a.txt"), "a\n");
    WriteList("[In]\r\n" + row.in + "[Dict]\r\n" + row.dict + "[Out]\r\nFOLDER=" + P("out"));
    RunResult r = Run(20);
    EXPECT_EQ(1, r.exitCode);
    EXPECT_TRUE(Contains(r.err, "error:  が開けません\n")) << r.err;
    EXPECT_FALSE(Contains(r.err, kEnd));
    EXPECT_EQ(row.firstDone ? "A\n" : "", ReadBytes(P("out/a.txt")));
    EXPECT_FALSE(PathExists(P("out/far.txt")));
    EXPECT_FALSE(PathExists(P("dict/d1.cnt")));
    unlink(P("out/a.txt").c_str());
  }
}

TEST_F(BatchListTest, FailingInputStopsTheRun) {
  WriteSettings("COUNTLIST=YES\r\n");
  WriteBytes(P("x/a.txt"), "a\n");
  WriteBytes(P("x/c.txt"), "a\n");
  // The second input lies in a folder that does not exist.
  WriteList(
      ListText({P("x/a.txt"), P("nowhere/b.txt"), P("x/c.txt")}, {Dict()}, "FOLDER=" + P("out")));
  RunResult r = Run();
  EXPECT_EQ(1, r.exitCode);
  EXPECT_EQ("error: " + P("nowhere/b.txt") + " が開けません\n", r.err);
  EXPECT_EQ("A\n", ReadBytes(P("out/a.txt")));
  EXPECT_FALSE(PathExists(P("out/c.txt")));
  EXPECT_EQ("a\n", ReadBytes(P("x/c.txt")));
  EXPECT_FALSE(PathExists(P("dict/d1.cnt")));
}

// The dictionaries are loaded once, in list order; each gets its own count list, counted
// over all inputs.
TEST_F(BatchListTest, CountListPerDictionarySummedOverInputs) {
  WriteSettings("COUNTLIST=YES\r\n");
  WriteBytes(P("dict/d2.txt"), "b B\nA X\n");
  WriteBytes(P("x/one.txt"), "ab\n");
  WriteBytes(P("x/two.txt"), "aab\n");
  WriteList(
      ListText({P("x/one.txt"), P("x/two.txt")}, {Dict(), P("dict/d2.txt")}, "FOLDER=" + P("out")));
  RunResult r = Run();
  EXPECT_EQ(0, r.exitCode) << r.err;
  // Mode 1: d2's "A X" sees what d1 made of the line.
  EXPECT_EQ("XB\n", ReadBytes(P("out/one.txt")));
  EXPECT_EQ("XXB\n", ReadBytes(P("out/two.txt")));
  EXPECT_EQ("a 3\n", ReadBytes(P("dict/d1.cnt")));
  EXPECT_EQ("b 2\nA 3\n", ReadBytes(P("dict/d2.cnt")));
}

}  // namespace

// Large line buffers serve every file of a batch without being touched beyond what the
// lines use: three tiny files with two 256 MB buffers keep the program about as small as with
// the default buffers, where clearing the whole buffers for each file would make half a
// gigabyte resident. Measured against the same run with the default buffers, so that a
// sanitizer's own memory counts on both sides.
TEST_F(BatchListTest, LargeBuffersStayUntouchedAcrossFiles) {
  const Names inputs = {P("x/a.txt"), P("x/b.txt"), P("x/c.txt")};
  WriteList(ListText(inputs, {Dict()}, "IN_OUT=1\r\nNOBACKUP=1"));
  long resident_kb[2] = {0, 0};
  const std::string buffers[2] = {"", "INBUF=262144\r\nOUTBUF=262144\r\n"};
  for (int large = 0; large < 2; ++large) {
    SCOPED_TRACE(large ? "256 MB buffers" : "default buffers");
    WriteSettings(buffers[large]);
    for (const std::string& input : inputs) WriteBytes(input, "a1\na2\n");
    RunResult r = Run();
    EXPECT_EQ(0, r.exitCode) << r.err;
    for (const std::string& input : inputs) EXPECT_EQ("A1\nA2\n", ReadBytes(input));
    resident_kb[large] = r.maxResidentKb;
  }
  // AddressSanitizer writes the shadow of each allocation (an eighth of it) on top.
#if defined(__SANITIZE_ADDRESS__)
  constexpr long kShadowKb = 2 * 262144 / 8;
#else
  constexpr long kShadowKb = 0;
#endif
  EXPECT_LT(resident_kb[1], resident_kb[0] + kShadowKb + 48 * 1024);
}
