// The progress window's rule with a scripted front-end: which labels a line shows, and the
// abort request as the engines see it. The window itself is XamoMainTest's (tests/gui).
#include "app/ProgressRule.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "settings/CIni.h"
#include "support/FakeUi.h"

namespace {

TEST(ProgressRuleTest, LongLinesShowTheirLabels) {
  struct Row {
    const char* name;
    bool showCount;
    std::uint32_t length;
    LineWork work;
    bool isLong;
    std::string label1;
    std::string label3;
    bool label2Visible;
  };
  const Row rows[] = {
      {"exactly the threshold is not long", true, 2048, LineWork::kEntries, false, "", "", false},
      {"one byte more is long", true, 2049, LineWork::kEntries, true, "Line: 7", " / 12", true},
      {"slow entries show alike", true, 2049, LineWork::kSlowEntries, true, "Line: 7", " / 12",
       true},
      {"positions show in Label3", true, 2049, LineWork::kPositions, true, "Line: 7", "", false},
      {"SHOWCOUNT off", false, 100000, LineWork::kEntries, false, "", "", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FakeUi ui;
    CIni settings(nullptr);
    settings.ShowCount = row.showCount;
    settings.ShowCountBytes = 2048;
    ProgressRule rule(ui, settings);
    EXPECT_EQ(row.isLong, rule.BeginLine(row.length, 7, 12, row.work));
    EXPECT_EQ(row.label1, ui.progress.labels[1]);
    EXPECT_EQ(row.label3, ui.progress.labels[3]);
    EXPECT_EQ(row.isLong, ui.progress.labelVisible[1]);
    EXPECT_EQ(row.isLong, ui.progress.labelVisible[3]);
    EXPECT_EQ(row.label2Visible, ui.progress.labelVisible[2]);
    EXPECT_EQ(row.label2Visible, ui.progress.label2Placed);  // Label2 ends beside Label3
  }
}

TEST(ProgressRuleTest, ShortLineAfterALongOneHidesTheLabels) {
  FakeUi ui;
  CIni settings(nullptr);
  settings.ShowCountBytes = 0;
  ProgressRule rule(ui, settings);
  ASSERT_TRUE(rule.BeginLine(5, 1, 3, LineWork::kEntries));
  EXPECT_TRUE(rule.ShowEntry(1));
  EXPECT_EQ("1", ui.progress.labels[2]);
  rule.EndLine(3);
  EXPECT_EQ("3", ui.progress.labels[2]);
  EXPECT_FALSE(rule.BeginLine(0, 2, 3, LineWork::kEntries));
  for (int label = 1; label <= 3; ++label) EXPECT_FALSE(ui.progress.labelVisible[label]);
}

// The view's abort button reaches the rule; from then on every test of the engines fails
// and the window is hidden at once.
TEST(ProgressRuleTest, AbortButtonStopsTheEnginesAtTheirNextTest) {
  FakeUi ui;
  CIni settings(nullptr);
  settings.ShowCountBytes = 0;
  ProgressRule rule(ui, settings);
  rule.BeginFile("\x95\x5C.txt", 10);  // "表" in CP932
  EXPECT_EQ("[Xamo M1] 表.txtを置換中...", ui.progress.caption);
  EXPECT_TRUE(ui.progress.visible);
  ASSERT_TRUE(rule.BeginLine(5, 1, 3, LineWork::kEntries));
  EXPECT_TRUE(rule.ShowEntry(0));
  EXPECT_TRUE(rule.ShowPosition(0));
  ASSERT_TRUE(ui.progress.abortHandler);
  ui.progress.abortHandler();
  EXPECT_TRUE(rule.AbortRequested());
  EXPECT_FALSE(ui.progress.visible);
  EXPECT_FALSE(rule.ShowEntry(1));
  EXPECT_FALSE(rule.ShowPosition(1));
}

// Without labels (SHOWCOUNT off, or no progress window) a long line of slow entries (mode
// 3's expressions) is still watched between its entries, so that an abort does not wait
// for the whole line; the labels never change.
TEST(ProgressRuleTest, LongLineOfSlowEntriesIsWatchedWithoutLabels) {
  struct Row {
    const char* name;
    LineWork work;
    std::uint32_t length;
    bool watched;
  };
  const Row rows[] = {
      {"slow entries above the watch size", LineWork::kSlowEntries, ProgressRule::kWatchBytes + 1,
       true},
      {"slow entries at the watch size", LineWork::kSlowEntries, ProgressRule::kWatchBytes, false},
      {"quick entries keep their fast path", LineWork::kEntries, 10 * ProgressRule::kWatchBytes,
       false},
      {"positions keep their fast path", LineWork::kPositions, 10 * ProgressRule::kWatchBytes,
       false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FakeUi ui;
    CIni settings(nullptr);
    settings.ShowCount = false;
    ProgressRule rule(ui, settings);
    EXPECT_EQ(row.watched, rule.BeginLine(row.length, 7, 12, row.work));
    if (!row.watched) continue;
    EXPECT_TRUE(rule.ShowEntry(0));
    rule.Button1Click();
    EXPECT_FALSE(rule.ShowEntry(1));
    rule.EndLine(12);
    for (int label = 1; label <= 3; ++label) {
      EXPECT_EQ("", ui.progress.labels[label]);
      EXPECT_FALSE(ui.progress.labelVisible[label]);
    }
  }
}

// The once-per-line point reads the clock only every kClockEveryLines lines or
// kClockEveryBytes bytes, and lets the front-end in only when kLinePumpInterval has passed
// since it last did.
TEST(ProgressRuleTest, LinePointReadsTheClockEveryFewLinesOrBytes) {
  using std::chrono::milliseconds;
  constexpr std::uint64_t kBytes = ProgressRule::kClockEveryBytes;
  struct Row {
    const char* name;
    std::uint64_t line_length;
    int lines;
    milliseconds step;  // how far the clock moves on at each reading
    int readings;
    int pumps;
  };
  const Row rows[] = {
      {"short lines: every 16th line", 60, 64, milliseconds(4), 4, 4},
      {"one line short of a reading", 60, 15, milliseconds(4), 0, 0},
      {"empty lines count as lines", 0, 32, milliseconds(4), 2, 2},
      {"half the bytes: every second line", kBytes / 2, 10, milliseconds(4), 5, 5},
      {"a long line: every line", kBytes, 3, milliseconds(4), 3, 3},
      {"a fast clock: a pump every fourth reading", 60, 16 * 8, milliseconds(1), 8, 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FakeUi ui;
    CIni settings(nullptr);
    ProgressRule rule(ui, settings);
    auto now = std::make_shared<std::chrono::steady_clock::time_point>();
    int readings = 0;
    rule.SetClock([&readings, now, step = row.step] {
      ++readings;
      return *now += step;
    });
    rule.ProcessMessages();  // as at the start of a file
    readings = 0;
    ui.pumps = 0;
    for (int i = 0; i < row.lines; ++i) rule.ProcessMessagesForLine(row.line_length);
    EXPECT_EQ(row.readings, readings);
    EXPECT_EQ(row.pumps, ui.pumps);
  }
}

// A long mode 2 line has a position every few bytes: each sets Label3, but the front-end is
// asked at the line's first position and then only as the line point asks it, with the clock
// read every kClockEveryPositions positions. Every line starts afresh.
TEST(ProgressRuleTest, PositionsAskTheFrontEndAtTheLineStartThenWhenDue) {
  using std::chrono::milliseconds;
  constexpr int kEvery = static_cast<int>(ProgressRule::kClockEveryPositions);
  struct Row {
    const char* name;
    int lines;
    int positions;  // per line
    milliseconds step;
    int readings;
    int pumps;
  };
  const Row rows[] = {
      {"the first position asks at once", 1, 1, milliseconds(4), 1, 1},
      {"one short of a reading", 1, kEvery, milliseconds(4), 1, 1},
      {"then every 64th position", 1, 1 + 4 * kEvery, milliseconds(4), 5, 5},
      {"a fast clock: a pump every fourth reading", 1, 1 + 8 * kEvery, milliseconds(1), 9, 3},
      {"each line's first position asks again", 3, 2, milliseconds(4), 3, 3},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FakeUi ui;
    CIni settings(nullptr);
    settings.ShowCountBytes = 0;
    ProgressRule rule(ui, settings);
    auto now = std::make_shared<std::chrono::steady_clock::time_point>();
    int readings = 0;
    rule.SetClock([&readings, now, step = row.step] {
      ++readings;
      return *now += step;
    });
    for (int line = 0; line < row.lines; ++line) {
      ASSERT_TRUE(rule.BeginLine(100000, line + 1, 5, LineWork::kPositions));
      for (int pos = 0; pos < row.positions; ++pos) {
        ASSERT_TRUE(rule.ShowPosition(static_cast<std::uint64_t>(pos) * 3));
      }
      EXPECT_EQ(std::to_string((row.positions - 1) * 3), ui.progress.labels[3]);
    }
    EXPECT_EQ(row.readings, readings);
    EXPECT_EQ(row.pumps, ui.pumps);
  }
}

// A pump from elsewhere (the start of a file, an engine on a long line) starts the count
// of lines and the interval afresh.
TEST(ProgressRuleTest, AnyPumpRestartsTheLineCount) {
  FakeUi ui;
  CIni settings(nullptr);
  ProgressRule rule(ui, settings);
  auto now = std::make_shared<std::chrono::steady_clock::time_point>();
  int readings = 0;
  rule.SetClock([&readings, now] {
    ++readings;
    return *now += ProgressRule::kLinePumpInterval;
  });
  for (std::uint32_t i = 0; i + 1 < ProgressRule::kClockEveryLines; ++i) {
    rule.ProcessMessagesForLine(1);
  }
  rule.ProcessMessages();
  EXPECT_EQ(1, readings);
  rule.ProcessMessagesForLine(1);  // the 16th line since the start, the first since the pump
  EXPECT_EQ(1, readings);
  EXPECT_EQ(1, ui.pumps);
}

}  // namespace
