/*
 * Tests CountListWriter, which writes, for each dictionary, a count list (.cnt) of find texts with
 * their use counts. When NoZeroDictOut is set it also writes a new dictionary (.new) that keeps
 * only the entries used at least once. The fixture wires the writer to a temporary folder, to a
 * fake UI through CMsg and to CIni settings, and it collects the error codes the writer reports.
 * The cases cover delimiters, line ends, escaping, per-dictionary entry ranges, and failures to
 * create or write a file.
 */
#include "engines/CountListWriter.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "FakeUi.h"
#include "TempDir.h"
#include "memory/CBag.h"
#include "platform/FileSystem.h"
#include "settings/CIni.h"
#include "settings/CMsg.h"

namespace {

struct Stored {
  std::string find;
  std::string replace;
  std::uint32_t count;
};

class CountListWriterTest : public testing::Test {
 protected:
  // Entries are handed out by index through a callback; a null dict_files means one dictionary
  // named by dict_name, whose extension is replaced: dict.txt gives dict.cnt, words gives
  // words.cnt.
  bool Write(const std::vector<Stored>& entries, const DictList* dict_files,
             const std::string& dict_name) {
    // Every code the writer reports lands in codes_, which the failure tests compare.
    CountListWriter writer(FileSystem::Default(), ini_, &msg_, bag2_,
                           [this](int code) { codes_.push_back(code); });
    return writer.Write(
        dict_files, dict_name, static_cast<std::uint32_t>(entries.size()), [&](std::uint32_t i) {
          return CountListEntry{entries[i].find, entries[i].replace, entries[i].count};
        });
  }

  TempDir dir_;
  FakeUi ui_;
  // Members are built in declaration order, so ui_ exists before msg_ reports to it and msg_
  // exists before ini_ gets it.
  CMsg msg_{&ui_};
  CIni ini_{&msg_};
  CBag bag2_{1024};
  std::vector<int> codes_;
};

TEST_F(CountListWriterTest, FileFormats) {
  struct Row {
    const char* name;
    char delimiter;
    LineEnd dictLineEnd;
    std::vector<Stored> entries;
    std::string cnt;
    std::string dict;
  };
  // In the '@' row the 0x40 trail of the double-byte character stays as it is and only the final
  // '@' becomes "\@"; CRCRLF lines end in CRLF; 4294967295 is printed whole; an empty replacement
  // leaves the line ending in the delimiter.
  const Row rows[] = {
      {"used and unused entries, escaped delimiter",
       ',',
       CRLF,
       {{"a", "b", 3}, {"x,y", "z", 0}},
       "a,3\r\nx\\,y,0\r\n",
       "a,b\r\n"},
      {"a trail byte equal to the delimiter is not escaped",
       '@',
       LF,
       {{"\x83\x40"
         "a@",
         "r", 1}},
       "\x83\x40"
       "a\\@@1\n",
       "\x83\x40"
       "a\\@@r\n"},
      {"tab and line end back in dictionary notation",
       '\t',
       LF,
       {{"k", "a\tb\nc\\n", 1}},
       "k\t1\n",
       "k\ta\\tb\\nc\\\\n\n"},
      {"deleting entry used ends with the delimiter",
       ' ',
       CR,
       {{"abc", "", 2}, {"d", "", 0}},
       "abc 2\rd 0\r",
       "abc \r"},
      {"CRCRLF lines end with one CR",
       ' ',
       CRCRLF,
       {{"a", "b", 4294967295u}},
       "a 4294967295\r\n",
       "a b\r\n"},
      {"no entries", ' ', CRLF, {}, "", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ini_.DictDelimiter = row.delimiter;
    ini_.DictLineEnd = row.dictLineEnd;
    // Every row writes the same dict.cnt and dict.new again, with the three settings set anew.
    ini_.NoZeroDictOut = true;
    ASSERT_TRUE(Write(row.entries, nullptr, dir_ / "dict.txt"));
    EXPECT_EQ(ReadBytes(dir_ / "dict.cnt"), row.cnt);
    ASSERT_TRUE(PathExists(dir_ / "dict.new"));
    EXPECT_EQ(ReadBytes(dir_ / "dict.new"), row.dict);
    EXPECT_TRUE(codes_.empty());
    EXPECT_TRUE(ui_.boxes.empty());
  }
}

TEST_F(CountListWriterTest, NoNewDictionaryWithoutNoZeroDictOut) {
  ASSERT_TRUE(Write({{"a", "b", 1}}, nullptr, dir_ / "words"));
  EXPECT_EQ(ReadBytes(dir_ / "words.cnt"), "a 1\r\n");
  EXPECT_FALSE(PathExists(dir_ / "words.new"));
}

// Each pair is a path and its first entry index; a dictionary takes entries up to the next one's
// start, so starts 0, 2, 2 give one a and b, two nothing, and three c.
TEST_F(CountListWriterTest, EachDictionaryGetsItsOwnRange) {
  ini_.NoZeroDictOut = true;
  // The middle dictionary had no entries: it starts where the last one starts.
  DictList dicts{{dir_ / "one.txt", 0}, {dir_ / "two.txt", 2}, {dir_ / "three.dic", 2}};
  ASSERT_TRUE(Write({{"a", "A", 1}, {"b", "B", 0}, {"c", "C", 5}}, &dicts, ""));
  EXPECT_EQ(ReadBytes(dir_ / "one.cnt"), "a 1\r\nb 0\r\n");
  EXPECT_EQ(ReadBytes(dir_ / "one.new"), "a A\r\n");
  // An empty range still creates both files, each empty.
  EXPECT_TRUE(PathExists(dir_ / "two.cnt"));
  EXPECT_EQ(ReadBytes(dir_ / "two.cnt"), "");
  EXPECT_EQ(ReadBytes(dir_ / "two.new"), "");
  EXPECT_EQ(ReadBytes(dir_ / "three.cnt"), "c 5\r\n");
  EXPECT_EQ(ReadBytes(dir_ / "three.new"), "c C\r\n");
}

TEST_F(CountListWriterTest, FileThatCannotBeCreated) {
  struct Row {
    const char* name;
    const char* blocked;  // made a folder so that the file cannot be created
    int code;
  };
  const Row rows[] = {{"count list", "two.cnt", 7}, {"new dictionary", "two.new", 9}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempDir dir;
    ui_.boxes.clear();
    codes_.clear();
    ini_.NoZeroDictOut = true;
    // Creating two.cnt/x (or two.new/x) makes that name a folder, so opening it as a file fails:
    // code 7 for the count list, 9 for the new dictionary.
    WriteBytes(dir / (std::string(row.blocked) + "/x"), "");
    DictList dicts{{dir / "one.txt", 0}, {dir / "two.txt", 1}};
    EXPECT_FALSE(Write({{"a", "A", 1}, {"b", "B", 1}}, &dicts, ""));
    ASSERT_EQ(ui_.boxes.size(), 1u);
    EXPECT_EQ(ui_.boxes[0].text, dir / row.blocked + " が開けません");
    EXPECT_EQ(codes_, std::vector<int>{row.code});
    // The first dictionary's files were finished before.
    EXPECT_EQ(ReadBytes(dir / "one.cnt"), "a 1\r\n");
    EXPECT_EQ(ReadBytes(dir / "one.new"), "a A\r\n");
  }
}

// A write the disk refuses at the last flush fails the list instead of passing unnoticed.
TEST_F(CountListWriterTest, RefusedWriteFails) {
  // /dev/full opens for writing but refuses every write; dict.cnt links to it, so the open
  // succeeds and only the write fails, with code 8.
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  ASSERT_EQ(symlink("/dev/full", (dir_ / "dict.cnt").c_str()), 0);
  EXPECT_FALSE(Write({{"a", "b", 1}}, nullptr, dir_ / "dict.txt"));
  ASSERT_EQ(ui_.boxes.size(), 1u);
  EXPECT_EQ(ui_.boxes[0].text, dir_ / "dict.cnt" + " に書き出せません");
  EXPECT_EQ(codes_, std::vector<int>{8});
}

TEST(CountListWriterEscapeTest, DelimiterFoundByCharacters) {
  struct Row {
    const char* name;
    std::string find;
    char delimiter;
    std::string expected;
  };
  // Escaping walks by characters: the 0x5C trail after 0x95 is left alone while the lone backslash
  // delimiter is doubled, and a lone lead byte at the end is kept.
  const Row rows[] = {
      {"single delimiters", "a,b,", ',', "a\\,b\\,"},
      {"trail byte 0x5C with backslash delimiter", "\x95\x5C\\", '\\', "\x95\x5C\\\\"},
      {"lone lead byte at the end", "a\x82", ',', "a\x82"},
      {"backslashes stay as they are", "a\\b", ' ', "a\\b"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(CountListWriter::EscapeFind(row.find, row.delimiter), row.expected);
  }
}

}  // namespace
