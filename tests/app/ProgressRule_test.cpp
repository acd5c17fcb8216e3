// The progress window's rule with a scripted front-end: which labels a line shows, and the
// abort request as the engines see it. The window itself is XamoMainTest's (tests/gui).
#include "app/ProgressRule.h"

#include <gtest/gtest.h>

#include <string>

#include "settings/CIni.h"
#include "support/FakeUi.h"

namespace {

TEST(ProgressRuleTest, LongLinesShowTheirLabels) {
  struct Row {
    const char* name;
    bool showCount;
    std::uint32_t length;
    bool positions;  // mode 2
    bool isLong;
    std::string label1;
    std::string label3;
    bool label2Visible;
  };
  const Row rows[] = {
      {"exactly the threshold is not long", true, 2048, false, false, "", "", false},
      {"one byte more is long", true, 2049, false, true, "Line: 7", " / 12", true},
      {"mode 2 shows positions in Label3", true, 2049, true, true, "Line: 7", "", false},
      {"SHOWCOUNT off", false, 100000, false, false, "", "", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FakeUi ui;
    CIni settings(nullptr);
    settings.ShowCount = row.showCount;
    settings.ShowCountBytes = 2048;
    ProgressRule rule(ui, settings);
    EXPECT_EQ(row.isLong, rule.BeginLine(row.length, 7, 12, row.positions));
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
  ASSERT_TRUE(rule.BeginLine(5, 1, 3, false));
  EXPECT_TRUE(rule.ShowEntry(1));
  EXPECT_EQ("1", ui.progress.labels[2]);
  rule.EndLine(3);
  EXPECT_EQ("3", ui.progress.labels[2]);
  EXPECT_FALSE(rule.BeginLine(0, 2, 3, false));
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
  ASSERT_TRUE(rule.BeginLine(5, 1, 3, false));
  EXPECT_TRUE(rule.ShowEntry(0));
  EXPECT_TRUE(rule.ShowPosition(0));
  ASSERT_TRUE(ui.progress.abortHandler);
  ui.progress.abortHandler();
  EXPECT_TRUE(rule.AbortRequested());
  EXPECT_FALSE(ui.progress.visible);
  EXPECT_FALSE(rule.ShowEntry(1));
  EXPECT_FALSE(rule.ShowPosition(1));
}

}  // namespace
