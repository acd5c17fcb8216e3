// The parts' options as a settings file gives them: what each key becomes for the engine,
// the reader and the writer.
#include "app/SettingsOptions.h"

#include <gtest/gtest.h>

#include <string>

#include "app/GrowthQuestion.h"
#include "platform/Charset.h"
#include "settings/CIni.h"
#include "settings/CMsg.h"
#include "support/FakeFileSystem.h"
#include "support/FakeUi.h"

namespace {

// The three keys every settings file here starts with; a row's keys follow them, so keys before
// any "[Format]" header in a row still fall in the [File] section.
const std::string kFile = "[File]\r\nIN=/d/in.txt\r\nDICT=/d/dict.txt\r\nOUT=/d/out.txt\r\n";

TEST(SettingsOptionsTest, EachKeyReachesItsPart) {
  struct Row {
    const char* name;
    std::string keys;  // after the three required ones
    EngineOptions engine;
    std::int32_t in_kb;
  };
  // With no optional keys, the engine options must equal a default EngineOptions and the input
  // buffer is 4 KB; "none" as DICT_CMNT gives an empty comment string while every other field
  // keeps its default.
  Row rows[] = {
      {"defaults", "", EngineOptions{}, 4},
      {"every key the engine reads",
       "INBUF=7\r\nOUTBUF=9\r\nDICT_ENTRY=12\r\nMODE=2\r\nCOUNTLIST=YES\r\n"
       "[Format]\r\nCHARSET=UTF-8\r\nDICT_LF=LF\r\nIN_LF=CR\r\nDICT_CMNT=#;\r\nDICT_DLMT=\\t\r\n"
       "DICT_ALLOW_DEL=YES\r\nCUT_EMPTYLINE=YES\r\nIGNORE_CASE=TRUE\r\n",
       EngineOptions{.mode = 2,
                     .charset = &Charset::Utf8(),
                     .dictionary = {LF, '\t', "#;", true, 12},
                     .line_end = CR,
                     .cut_empty_line = true,
                     .count_list = true,
                     .ignore_case = true,
                     .work_kb = 9},
       7},
      {"no comment lines", "[Format]\r\nDICT_CMNT=none\r\n",
       EngineOptions{.dictionary = {.comment = ""}}, 4},
  };
  for (Row& row : rows) {
    SCOPED_TRACE(row.name);
    FakeFileSystem files;
    files.AddFile("/d/x.ini", kFile + row.keys);
    FakeUi ui;
    CMsg msg(&ui);
    CIni settings(&msg, files);
    ASSERT_TRUE(settings.Load("/d/x.ini"));
    // Built from the charset the loaded settings give, so Load has to run first.
    GrowthQuestion growth(&msg, settings.charset());

    const EngineOptions engine = EngineOptionsOf(settings, &growth);
    const EngineOptions& expected = row.engine;
    EXPECT_EQ(expected.mode, engine.mode);
    // Compared by address: the options must point at the very charset object that Charset::Utf8()
    // returns, not at a copy.
    EXPECT_EQ(expected.charset, engine.charset);
    EXPECT_EQ(expected.dictionary.line_end, engine.dictionary.line_end);
    EXPECT_EQ(expected.dictionary.delimiter, engine.dictionary.delimiter);
    EXPECT_EQ(expected.dictionary.comment, engine.dictionary.comment);
    EXPECT_EQ(expected.dictionary.allow_delete, engine.dictionary.allow_delete);
    EXPECT_EQ(expected.dictionary.entries, engine.dictionary.entries);
    EXPECT_EQ(expected.line_end, engine.line_end);
    EXPECT_EQ(expected.cut_empty_line, engine.cut_empty_line);
    EXPECT_EQ(expected.count_list, engine.count_list);
    EXPECT_EQ(expected.ignore_case, engine.ignore_case);
    EXPECT_EQ(expected.work_kb, engine.work_kb);
    // The growth question is handed through unchanged, not copied.
    EXPECT_EQ(&growth, engine.growth);

    // INBUF sets only the reader's buffer: 7 in the second row, and 4 when the key is absent.
    EXPECT_EQ(row.in_kb, InputBufferOptions(settings, &growth).buffer_kb);
    // OUTBUF feeds both the engine's work block and the writer's buffer, so both read 9 in the
    // second row.
    EXPECT_EQ(expected.work_kb, OutputBufferOptions(settings, &growth).buffer_kb);
    EXPECT_EQ(&growth, OutputBufferOptions(settings, &growth).growth);
  }
}

}  // namespace
