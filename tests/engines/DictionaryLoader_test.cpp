/*
 * Checks the dictionary loader in two ways: its static line splitter against a table of lines, and
 * whole loads into a target that records what it is handed. A load calls the target's Prepare once
 * with a bag size and an entry count, then StoreEntry once per entry line, in file order. It
 * reports any failure through the engines' message table, and the message reaches the fake UI as a
 * box. RecordingTarget keeps every call it receives, and its two switches make Prepare fail or
 * make one StoreEntry refuse. The fixture builds the UI first, then the message object on it, then
 * the target on that message object.
 */
#include "engines/DictionaryLoader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "EngineHarness.h"
#include "engines/EngineErrors.h"
#include "engines/EngineOptions.h"
#include "memory/CBag.h"
#include "platform/Cp932.h"
#include "settings/CMsg.h"
#include "support/FakeUi.h"

namespace {

// One splitter case. When valid is false, find and replace are never compared, so those rows leave
// them empty. Charset defaults to CP932, and only the UTF-8 rows set it.
struct SplitRow {
  const char* name;
  std::string line;
  char delimiter;
  bool allowDelete;
  bool valid;
  std::string find;
  std::string replace;
  const Charset* charset = &Charset::Cp932();
};

TEST(DictionaryLoaderSplitTest, SplitsAtTheFirstUnescapedDelimiterByCharacters) {
  const SplitRow rows[] = {
      {"plain", "a b", ' ', false, true, "a", "b"},
      {"escaped delimiter joins the find text", "a\\ b c", ' ', false, true, "a b", "c"},
      {"later delimiters belong to the replacement", "a b c", ' ', false, true, "a", "b c"},
      {"no delimiter", "abc", ' ', false, false, "", ""},
      {"empty replacement refused", "abc ", ' ', false, false, "", ""},
      {"empty replacement allowed", "abc ", ' ', true, true, "abc", ""},
      {"empty find text", " x", ' ', false, false, "", ""},
      {"empty find text even when deleting", " ", ' ', true, false, "", ""},
      {"only escaped delimiters", "a\\ ", ' ', true, false, "", ""},
      {"escaped delimiter first", "\\ x y", ' ', false, true, " x", "y"},
      {"last of several backslashes escapes", "a\\\\ b c", ' ', false, true, "a\\ b", "c"},
      {"backslash before another character stays", "a\\b c", ' ', false, true, "a\\b", "c"},
      {"backslashes in the replacement stay", "x a\\ b\\", ' ', false, true, "x", "a\\ b\\"},
      {"comma delimiter, escaped comma in replacement stays", "x,a\\,b", ',', false, true, "x",
       "a\\,b"},
      {"tab delimiter", "a b\tc d", '\t', false, true, "a b", "c d"},
      {"trail byte 0x5C escapes nothing", "\x95\x5C b", ' ', false, true, "\x95\x5C", "b"},
      {"trail byte 0x5C before escaped-looking delimiter", "\x95\x5C\\ b c", ' ', false, true,
       "\x95\x5C b", "c"},
      {"trail byte equal to the delimiter never splits", "\x83|x|y", '|', false, true, "\x83|x",
       "y"},
      {"backslash before a double-byte character", "\\\x83\x41 b", ' ', false, true, "\\\x83\x41",
       "b"},
      {"lead byte pairs with a blank delimiter", "x\x83 y", ' ', false, false, "", ""},
      {"replacement may end inside a character", "x \x83", ' ', false, true, "x", "\x83"},
      {"delimiter value as a trail byte, then the real one", "\x83@@a", '@', false, true, "\x83@",
       "a"},
      // In UTF-8 a character is a valid sequence of up to four bytes; other bytes stand alone.
      {"UTF-8: delimiter byte inside a character never splits", "\xE3\x81\x82\x82x", '\x82', false,
       true, "\xE3\x81\x82", "x", &Charset::Utf8()},
      {"UTF-8: four-byte character holds the delimiter byte", "\xF0\x9F\x98\x80\x98y", '\x98',
       false, true, "\xF0\x9F\x98\x80", "y", &Charset::Utf8()},
      {"UTF-8: truncated sequence is single bytes", "\xE3\x82 x", ' ', false, true, "\xE3\x82", "x",
       &Charset::Utf8()},
      {"UTF-8: lone continuation byte as delimiter splits",
       "a\x82"
       "b",
       '\x82', false, true, "a", "b", &Charset::Utf8()},
      {"UTF-8: backslash before a character stays", "\\\xE3\x81\x82 b", ' ', false, true,
       "\\\xE3\x81\x82", "b", &Charset::Utf8()},
      {"UTF-8: escaped delimiter", "\xE3\x81\x82\\ b c", ' ', false, true, "\xE3\x81\x82 b", "c",
       &Charset::Utf8()},
  };
  for (const SplitRow& row : rows) {
    SCOPED_TRACE(row.name);
    // The line is copied because the splitter rewrites it: expected find texts such as "a b" are
    // read back from the line after the escaping backslash has been removed.
    std::string line = row.line;
    // Both outputs start at 99, not 0, so a result the call never wrote cannot pass as a correct
    // zero on a valid line.
    std::size_t find_length = 99;
    std::size_t replace_start = 99;
    const bool valid = DictionaryLoader::SplitEntryLine(
        line, *row.charset, row.delimiter, row.allowDelete, &find_length, &replace_start);
    ASSERT_EQ(row.valid, valid);
    // Rows that are refused stop here. Their split positions are not meaningful.
    if (!valid) continue;
    EXPECT_EQ(row.find, line.substr(0, find_length));
    EXPECT_EQ(row.replace, line.substr(replace_start));
  }
}

// Records what the loader hands over; messages go through the engines' table.
class RecordingTarget : public DictionaryTarget {
 public:
  explicit RecordingTarget(CMsg* msg) : errors_(msg, Charset::Cp932()) {}

  // Each call is recorded before the failure check, so a failed Prepare still appears in prepares.
  // The failure reports kStoreNotCreated with "Bag1", which the message table shows as "Bag1
  // が割り当てられません".
  bool Prepare(std::uint64_t bag_size, std::uint32_t entry_count) override {
    prepares.push_back({bag_size, entry_count});
    if (failPrepare) {
      Report(EngineError::kStoreNotCreated, ErrorDetail::Text("Bag1"));
      return false;
    }
    // The bag is made on the first successful Prepare and kept. Later loads in the same fixture
    // therefore store replacements into the same bag.
    if (!bag) bag = std::make_unique<CBag>(16);
    return true;
  }
  CBag& ReplacementBag() override { return *bag; }
  void RaiseBagGrowth(std::uint64_t file_size) override { growths.push_back(file_size); }
  bool StoreEntry(const char* find, std::uint32_t find_length, const char* replace,
                  std::uint32_t replace_length) override {
    // refuseAt is compared with the number of entries already stored. A value of 1 accepts the
    // first entry and refuses the second. The default, the largest size_t, is never reached.
    if (entries.size() == refuseAt) {
      Report(EngineError::kStoreFull, ErrorDetail::Text("Bag2"));
      return false;
    }
    // A zero replace_length gives an empty replacement without reading replace. This is the
    // deleting entry.
    entries.push_back({std::string(find, find_length),
                       replace_length ? std::string(replace, replace_length) : std::string()});
    return true;
  }
  // A single load must never shrink the indexes, so any call here fails the test.
  bool ShrinkIndexes() override {
    ADD_FAILURE() << "the loader reads one dictionary; the engine shrinks after the last";
    return true;
  }
  void Report(EngineError error, const ErrorDetail& detail) const override {
    errors_.Report(error, detail);
  }

  struct Prep {
    std::uint64_t bagSize;
    std::uint32_t entryCount;
  };
  std::vector<Prep> prepares;
  std::vector<std::uint64_t> growths;
  std::vector<std::pair<std::string, std::string>> entries;
  std::unique_ptr<CBag> bag;
  bool failPrepare = false;
  std::size_t refuseAt = static_cast<std::size_t>(-1);

 private:
  EngineErrors errors_;
};

class DictionaryLoaderTest : public testing::Test {
 protected:
  // The member order matters: msg_ is built on ui_ before target_ takes msg_, and C++ initialises
  // members in declaration order.
  DictionaryLoaderTest() : msg_(&ui_), target_(&msg_) {}

  // Loads bytes as the settings' one dictionary, named dict.txt.
  bool Load(const std::string& bytes, DictionaryRole role = DictionaryRole::kOnly) {
    StringSource dictionary("dict.txt", bytes);
    // The byte count of the text is passed as the file size, which the loader uses to size the
    // bag.
    return DictionaryLoader(dictionary, options_, target_).Load(bytes.size(), role);
  }
  std::string LineError(const std::string& file, int line) {
    // The expected text for kDictionaryLine. The file name is converted from CP932 so that it
    // matches the UTF-8 message text.
    return cp932::ToUtf8(file) + "の" + std::to_string(line) + "行目にエラーがあります";
  }

  FakeUi ui_;
  CMsg msg_;
  EngineOptions options_;  // the settings' defaults
  RecordingTarget target_;
};

using Entries = std::vector<std::pair<std::string, std::string>>;

TEST_F(DictionaryLoaderTest, SkipsCommentsAndEmptyLinesAndKeepsOrderAndDuplicates) {
  // Line ends are CR LF, and the last line has none yet still loads. "//x y" is a comment under
  // the default marker. Both "a" entries are kept, in file order.
  ASSERT_TRUE(Load("// comment\r\n\r\na b\r\n//x y\r\nc d e\r\na z"));
  EXPECT_EQ((Entries{{"a", "b"}, {"c", "d e"}, {"a", "z"}}), target_.entries);
  EXPECT_TRUE(ui_.boxes.empty());
  ASSERT_EQ(1u, target_.prepares.size());
}

TEST_F(DictionaryLoaderTest, CommentRules) {
  struct Row {
    const char* name;
    // An empty comment setting, written here as nullptr, means no marker at all.
    const char* marker;  // nullptr: NONE
    std::string dictionary;
    Entries entries;
  };
  const Row rows[] = {
      {"NONE makes // lines entries", nullptr, "//x y", {{"//x", "y"}}},
      {"one-byte marker alone is a comment", "#", "#\r\n#a b\r\nc d", {{"c", "d"}}},
      {"marker only at the very start", "#", "a# b", {{"a#", "b"}}},
      {"three-byte marker", "REM", "RE x\r\nREMa b", {{"RE", "x"}}},
      {"line shorter than the marker is no comment", "//", "/ x", {{"/", "x"}}},
      {"only comments and empty lines", "//", "//a\r\n\r\n//b\r\n", {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    target_.entries.clear();
    options_.dictionary.comment = row.marker == nullptr ? "" : row.marker;
    ASSERT_TRUE(Load(row.dictionary));
    EXPECT_EQ(row.entries, target_.entries);
  }
}

TEST_F(DictionaryLoaderTest, InvalidLineNamesTheFileAndItsLineCountingEveryLine) {
  struct Row {
    const char* name;
    std::string dictionary;
    int line;
    std::size_t loaded;
  };
  const Row rows[] = {
      {"no delimiter after comment and empty line", "//c\r\n\r\na b\r\nabc\r\nd e", 4, 1},
      {"delimiter first", " x", 1, 0},
      {"blank before the marker makes an entry line", "a b\r\n //", 2, 1},
      {"find text and delimiter only", "abc ", 1, 0},
      {"binary junk", std::string("\x01\x02\x00\x9f\xff\xfe", 6), 1, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ui_.boxes.clear();
    target_.entries.clear();
    EXPECT_FALSE(Load(row.dictionary));
    EXPECT_EQ(std::vector<std::string>{LineError("dict.txt", row.line)}, ui_.Texts());
    EXPECT_EQ(MsgKind::Error, ui_.boxes.at(0).kind);
    EXPECT_EQ(row.loaded, target_.entries.size());
  }
}

TEST_F(DictionaryLoaderTest, DeletingEntriesNeedAllowDelete) {
  // With allow_delete, "abc " gives an entry with an empty replacement instead of an invalid line.
  options_.dictionary.allow_delete = true;
  ASSERT_TRUE(Load("abc \r\nx y"));
  EXPECT_EQ((Entries{{"abc", ""}, {"x", "y"}}), target_.entries);
}

TEST_F(DictionaryLoaderTest, ReplacementIsUnescapedWithTheInputLineEnd) {
  struct Row {
    const char* name;
    LineEnd inLineEnd;
    std::string replacementWritten;
    std::string replacementStored;
  };
  const Row rows[] = {
      {"tab and CR LF", CRLF, "a\\tb\\nc", "a\tb\r\nc"},
      {"LF", LF, "a\\nb", "a\nb"},
      {"CR", CR, "a\\nb", "a\rb"},
      {"CRCRLF writes one CR", CRCRLF, "a\\nb", "a\r\nb"},
      {"double backslash", CRLF, "a\\\\nb", "a\\nb"},
      {"other backslashes stay", CRLF, "a\\x\\ b\\", "a\\x\\ b\\"},
      {"lone lead byte at the end", CRLF, "a\x83", "a\x83"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    target_.entries.clear();
    options_.line_end = row.inLineEnd;
    ASSERT_TRUE(Load("x " + row.replacementWritten));
    EXPECT_EQ((Entries{{"x", row.replacementStored}}), target_.entries);
  }
}

TEST_F(DictionaryLoaderTest, BagsAreSizedByTheRoleAndIndexesFromDictEntries) {
  struct Row {
    const char* name;
    DictionaryRole role;
    std::uint64_t bagSize;
    std::vector<std::uint64_t> growths;
  };
  const Row rows[] = {
      {"the only dictionary: three quarters, the division first", DictionaryRole::kOnly, 6, {}},
      {"the first of a list: the whole file", DictionaryRole::kFirstOfList, 10, {}},
      {"a later one: the stores stay, the bags grow by it", DictionaryRole::kLaterOfList, 10, {10}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A fresh target for each row, so prepares and growths hold only this row's calls.
    RecordingTarget target(&msg_);
    options_.dictionary.entries = 77;
    const std::string dictionary = "a b\r\nc d\r\n";  // 10 bytes
    StringSource source("dict.txt", dictionary);
    ASSERT_TRUE(DictionaryLoader(source, options_, target).Load(dictionary.size(), row.role));
    ASSERT_EQ(1u, target.prepares.size());
    EXPECT_EQ(row.bagSize, target.prepares[0].bagSize);
    EXPECT_EQ(77u, target.prepares[0].entryCount);
    EXPECT_EQ(row.growths, target.growths);
    EXPECT_EQ(2u, target.entries.size());
  }
}

TEST_F(DictionaryLoaderTest, FailuresStopTheLoad) {
  SCOPED_TRACE("prepare fails");
  target_.failPrepare = true;
  // A failed Prepare stores nothing, and its own message is the only box shown.
  EXPECT_FALSE(Load("a b"));
  EXPECT_TRUE(target_.entries.empty());
  EXPECT_EQ(std::vector<std::string>{"Bag1 が割り当てられません"}, ui_.Texts());

  SCOPED_TRACE("a store refuses the second entry");
  ui_.boxes.clear();
  target_.failPrepare = false;
  target_.refuseAt = 1;
  // The first entry is stored, the second refused, and the third never tried. Only the target's
  // Bag2 message is shown.
  EXPECT_FALSE(Load("a b\r\nc d\r\ne f"));
  EXPECT_EQ(1u, target_.entries.size());
  EXPECT_EQ(std::vector<std::string>{"Bag2にデータが追加できません"}, ui_.Texts());
}

}  // namespace
