/*
 * Tests for CountListWriter. For each dictionary it writes a count list (.cnt: each entry's find
 * text, the delimiter and its count). When NoZeroDictOut is set it also writes a new dictionary
 * (.new) holding only entries used at least once. Both names replace or append the extension of
 * the dictionary's name. The tests feed counts through a stub engine and check the formats, each
 * dictionary's range, the messages for files that cannot be made or written, the replacement of
 * former lists only once the new ones are complete, and EscapeFind.
 */
#include "app/CountListWriter.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "FakeUi.h"
#include "TempDir.h"
#include "engines/Engine.h"
#include "fileio/LineSink.h"
#include "fileio/LineSource.h"
#include "platform/Charset.h"
#include "platform/FileSystem.h"
#include "settings/CIni.h"
#include "settings/CMsg.h"

namespace {

// One counted entry as the stub engine hands it out: find and replacement text and the number of
// times it was used.
struct Stored {
  std::string find;
  std::string replace;
  std::uint32_t count;
};

// An engine that only has counts to report.
class CountedEngine : public Engine {
 public:
  // Only CountedEntries and CountedEntry return data; every loading and replacing method is inert.
  // entries_ is a reference, so the vector must outlive the engine, as Write's argument does.
  explicit CountedEngine(const std::vector<Stored>& entries) : entries_(entries) {}

  bool LoadDictionary(LineSource&, std::uint64_t, DictionaryRole) override { return false; }
  bool FinishDictionaries() override { return false; }
  std::uint32_t LoadedEntries() const override { return 0; }
  void SetLineEnds(LineEnd, LineEnd) override {}
  bool TakesEmptyLines() const override { return false; }
  bool ReplaceLine(std::string_view, const LineContext&, LineSink&) override { return false; }
  std::uint32_t CountedEntries() const override {
    return static_cast<std::uint32_t>(entries_.size());
  }
  CountListEntry CountedEntry(std::uint32_t i) override {
    return CountListEntry{entries_[i].find, entries_[i].replace, entries_[i].count};
  }

 private:
  const std::vector<Stored>& entries_;
};

class CountListWriterTest : public testing::Test {
 protected:
  // A null dict_files means one dictionary named dict_name, holding every entry. With a list, each
  // file's FirstEntry marks where its entries start and dict_name is "".
  bool Write(const std::vector<Stored>& entries, const DictList* dict_files,
             const std::string& dict_name) {
    CountedEngine engine(entries);
    return CountListWriter(FileSystem::Default(Charset::Cp932()), ini_, &msg_)
        .Write(dict_files, dict_name, engine);
  }

  TempDir dir_;
  FakeUi ui_;
  CMsg msg_{&ui_};
  CIni ini_{&msg_};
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
  // In the expected files an escaped delimiter shows as a backslash before it. A replacement's
  // tab, newline and backslash go back to \t, \n and \\. An empty replacement leaves the line
  // ending at the delimiter. CRCRLF lines end in a single CR LF, and the largest 32-bit count is
  // written in full. With no entries both files exist and are empty.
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
    // Set so that each row also produces the .new file checked below.
    ini_.NoZeroDictOut = true;
    ASSERT_TRUE(Write(row.entries, nullptr, dir_ / "dict.txt"));
    EXPECT_EQ(ReadBytes(dir_ / "dict.cnt"), row.cnt);
    ASSERT_TRUE(PathExists(dir_ / "dict.new"));
    EXPECT_EQ(ReadBytes(dir_ / "dict.new"), row.dict);
    EXPECT_TRUE(ui_.boxes.empty());
  }
}

// Without NoZeroDictOut only the count list appears. "words" has no extension, so ".cnt" is
// appended, and the line shows the space delimiter and CRLF left by the default settings.
TEST_F(CountListWriterTest, NoNewDictionaryWithoutNoZeroDictOut) {
  ASSERT_TRUE(Write({{"a", "b", 1}}, nullptr, dir_ / "words"));
  EXPECT_EQ(ReadBytes(dir_ / "words.cnt"), "a 1\r\n");
  EXPECT_FALSE(PathExists(dir_ / "words.new"));
}

TEST_F(CountListWriterTest, EachDictionaryGetsItsOwnRange) {
  ini_.NoZeroDictOut = true;
  // The middle dictionary had no entries: it starts where the last one starts.
  DictList dicts{{dir_ / "one.txt", 0}, {dir_ / "two.txt", 2}, {dir_ / "three.dic", 2}};
  ASSERT_TRUE(Write({{"a", "A", 1}, {"b", "B", 0}, {"c", "C", 5}}, &dicts, ""));
  EXPECT_EQ(ReadBytes(dir_ / "one.cnt"), "a 1\r\nb 0\r\n");
  EXPECT_EQ(ReadBytes(dir_ / "one.new"), "a A\r\n");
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
    const char* message;  // the count list's own, after the writer's
  };
  const Row rows[] = {{"count list", "two.cnt", "COUNTLIST用ファイルが作成できませんでした"},
                      {"new dictionary", "two.new", "新しい辞書ファイルが作成できませんでした"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempDir dir;
    ui_.boxes.clear();
    ini_.NoZeroDictOut = true;
    // Writing "<blocked>/x" makes a folder under the list's name, so the file cannot be created
    // there. The expected texts are the open error naming that path, then the writer's own
    // message.
    WriteBytes(dir / (std::string(row.blocked) + "/x"), "");
    DictList dicts{{dir / "one.txt", 0}, {dir / "two.txt", 1}};
    EXPECT_FALSE(Write({{"a", "A", 1}, {"b", "B", 1}}, &dicts, ""));
    EXPECT_EQ(ui_.Texts(),
              (std::vector<std::string>{dir / row.blocked + " が開けません", row.message}));
    // The first dictionary's files were finished before.
    EXPECT_EQ(ReadBytes(dir / "one.cnt"), "a 1\r\n");
    EXPECT_EQ(ReadBytes(dir / "one.new"), "a A\r\n");
  }
}

// A write the disk refuses at the last flush fails the list instead of passing unnoticed.
TEST_F(CountListWriterTest, RefusedWriteFails) {
  // Skipped where /dev/full is missing or not writable, since the failure depends on its refusing
  // every write.
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  // The count list's name leads to /dev/full, so opening succeeds but the data cannot be written.
  // The expected messages name dict.cnt.
  ASSERT_EQ(symlink("/dev/full", (dir_ / "dict.cnt").c_str()), 0);
  EXPECT_FALSE(Write({{"a", "b", 1}}, nullptr, dir_ / "dict.txt"));
  EXPECT_EQ(ui_.Texts(), (std::vector<std::string>{dir_ / "dict.cnt" + " に書き出せません",
                                                   "COUNTLIST用ファイルに書き出せませんでした"}));
}

// The lists are written beside and renamed over the former ones when complete: a pair that
// fails keeps its former files and leaves no temporary file; a symlinked list stays a link.
TEST_F(CountListWriterTest, FormerListsStayUntilTheNewOnesAreComplete) {
  // The first half blocks the temporary name "_tmp<pid>.new" with a folder. The pair then fails
  // after its count list was written, yet both former files keep their old text and no
  // "_tmp<pid>.cnt" is left behind.
  ini_.NoZeroDictOut = true;
  const std::string pid = std::to_string(getpid());
  WriteBytes(dir_ / "one.cnt", "old count list\r\n");
  WriteBytes(dir_ / "one.new", "old dictionary\r\n");
  // The new dictionary's temporary name is taken: that pair fails after its count list.
  WriteBytes(dir_ / ("_tmp" + pid + ".new/x"), "");
  EXPECT_FALSE(Write({{"a", "A", 1}}, nullptr, dir_ / "one.txt"));
  EXPECT_EQ(ui_.Texts().back(), "新しい辞書ファイルが作成できませんでした");
  EXPECT_EQ(ReadBytes(dir_ / "one.cnt"), "old count list\r\n");
  EXPECT_EQ(ReadBytes(dir_ / "one.new"), "old dictionary\r\n");
  EXPECT_FALSE(PathExists(dir_ / ("_tmp" + pid + ".cnt")));

  std::filesystem::remove_all(dir_ / ("_tmp" + pid + ".new"));
  // The second half makes one.cnt a symlink to lists/one.cnt. A successful write puts the new text
  // in the link's target and leaves one.cnt a link, and no "_tmp" name remains directly in dir_.
  WriteBytes(dir_ / "lists/one.cnt", "old\r\n");
  std::filesystem::remove(dir_ / "one.cnt");
  ASSERT_EQ(symlink((dir_ / "lists/one.cnt").c_str(), (dir_ / "one.cnt").c_str()), 0);
  ASSERT_TRUE(Write({{"a", "A", 1}}, nullptr, dir_ / "one.txt"));
  EXPECT_EQ(ReadBytes(dir_ / "lists/one.cnt"), "a 1\r\n");
  EXPECT_TRUE(std::filesystem::is_symlink(dir_ / "one.cnt"));
  EXPECT_EQ(ReadBytes(dir_ / "one.new"), "a A\r\n");
  for (const auto& e : std::filesystem::directory_iterator(dir_.Path())) {
    EXPECT_NE(0u, e.path().filename().string().rfind("_tmp", 0)) << e.path();
  }
}

// EscapeFind walks the text by the charset's characters. Only a delimiter that stands as a
// character of its own gets a backslash: a delimiter byte inside a multibyte character is left
// alone, while a lone byte equal to the delimiter is escaped. A lone lead byte at the end passes
// through, and backslashes are doubled only when they are the delimiter.
TEST(CountListWriterEscapeTest, DelimiterFoundByCharacters) {
  struct Row {
    const char* name;
    std::string find;
    char delimiter;
    std::string expected;
    const Charset* charset = &Charset::Cp932();
  };
  const Row rows[] = {
      {"single delimiters", "a,b,", ',', "a\\,b\\,"},
      {"trail byte 0x5C with backslash delimiter", "\x95\x5C\\", '\\', "\x95\x5C\\\\"},
      {"lone lead byte at the end", "a\x82", ',', "a\x82"},
      {"backslashes stay as they are", "a\\b", ' ', "a\\b"},
      {"UTF-8: delimiter byte inside a character", "\xE3\x81\x82\x82", '\x82', "\xE3\x81\x82\\\x82",
       &Charset::Utf8()},
      {"UTF-8: lone continuation byte before a backslash delimiter", "\x81\\", '\\', "\x81\\\\",
       &Charset::Utf8()},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(CountListWriter::EscapeFind(row.find, row.delimiter, *row.charset), row.expected);
  }
}

}  // namespace
