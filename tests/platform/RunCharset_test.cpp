#include "platform/RunCharset.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "support/TempDir.h"

namespace {

const std::string kNameUtf8 = "\xE5\x90\x8D\xE5\x89\x8D";  // 名前
const std::string kNameSjis = "\x96\xBC\x91\x4F";          // 名前 in CP932

// The run's character set decides how names reach the operating system and the screen: a
// CP932 run converts, a UTF-8 run passes the bytes as they are. Either way the file on the
// disk carries the UTF-8 name, and the folder the system gives back reads in the run's set.
TEST(RunCharsetTest, NamesMeetTheSystemInTheRunCharset) {
  struct Row {
    const Charset& charset;
    std::string name;  // 名前 as a text of the run
  };
  const Row rows[] = {{Charset::Cp932(), kNameSjis}, {Charset::Utf8(), kNameUtf8}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.charset.Name());
    runcharset::Scoped run(row.charset);
    EXPECT_EQ(&runcharset::Get(), &row.charset);
    EXPECT_EQ(runcharset::ToUtf8(row.name), kNameUtf8);
    EXPECT_EQ(runcharset::FromUtf8(kNameUtf8), row.name);

    TempDir dir;
    FileSystem& files = FileSystem::Default();
    const int fd = files.CreateExclusive(dir / (row.name + ".txt"), true, nullptr);
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(files.Close(fd, nullptr));
    EXPECT_EQ(0, ::access((dir / (kNameUtf8 + ".txt")).c_str(), F_OK));
    EXPECT_TRUE(files.FileExists(dir / (row.name + ".txt")));

    // A relative name is made full against the current folder, read in the run's set.
    const std::string cwd = dir / kNameUtf8;
    ASSERT_EQ(0, ::mkdir(cwd.c_str(), 0700));
    char* before = ::getcwd(nullptr, 0);
    ASSERT_EQ(0, ::chdir(cwd.c_str()));
    const std::string full = path::FullPath("a.txt");
    ASSERT_EQ(0, ::chdir(before));
    std::free(before);
    EXPECT_EQ(full, runcharset::FromUtf8(dir.Path()) + row.name + "/a.txt");
  }
}

// Letter case folds only single-byte characters of the run's set: after a UTF-8 character
// whose bytes a CP932 reading would pair with the next byte, the letter still folds.
TEST(RunCharsetTest, CaseFoldingWalksTheRunCharset) {
  const std::string kana = "\xE3\x81\x82";  // あ: 81 and 82 are CP932 lead bytes
  {
    runcharset::Scoped run(Charset::Utf8());
    EXPECT_EQ(path::UpperAscii(kana + "a.ini"), kana + "A.INI");
  }
  runcharset::Scoped run(Charset::Cp932());
  EXPECT_EQ(path::UpperAscii("\x83\x61"
                             "a"),
            "\x83\x61"
            "A");  // trail byte 0x61 stays
}

}  // namespace
