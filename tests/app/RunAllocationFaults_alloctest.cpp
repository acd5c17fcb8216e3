// Allocation failures through whole runs: the run with the scripted front-end and the
// in-memory file system, with the nth allocation of the run failing, for every n (up to a
// bound). Runs: a separate output in each mode, in place with and without a backup (also on
// a file system that cannot swap two names), the count list and new dictionary, and the
// help window's sample.
//
// Every failure either ends the run with exit code 1 and an error box that says what could
// not be allocated (never a bare exception text), the input unchanged, no temporary file
// and no file left open; or the run gets by without that memory and ends exactly as
// without the failure (exit code 0, the same files).
#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "app/RunForm.h"
#include "platform/SystemInfo.h"
#include "support/AllocationFaults.h"
#include "support/FakeFileSystem.h"
#include "support/FakeUi.h"

namespace {

// Names too long to be kept without an allocation of their own.
const std::string kIni = "/run/settings/x.ini";
const std::string kIn = "/run/documents/input.txt";
const std::string kOut = "/run/documents/output.txt";
const std::string kDict = "/run/settings/dictionary.txt";
const std::string kInput = "abc\r\nxyz\r\n\r\nabc abc\r\n";
// Runs of more allocations than this are sampled evenly.
constexpr long kMaxRunsPerScenario = 3000;

struct Scenario {
  const char* name;
  std::string out;        // OUT=
  std::string file_keys;  // more [File] keys
  std::string dict = "abc def\r\nnone x\r\n";
  bool help = false;     // no settings file: the help window writes the sample
  bool no_swap = false;  // the file system cannot swap two names in one step
};

const Scenario kScenarios[] = {
    {"separate output", kOut, ""},
    {"in place with a backup", kIn, "IFSAME=BACKUP\r\n"},
    {"in place without a backup", kIn, "IFSAME=NOBACKUP\r\n"},
    {"in place with a backup, no swap", kIn, "IFSAME=BACKUP\r\n", "abc def\r\n", false, true},
    {"count list and new dictionary", kOut, "COUNTLIST=YES\r\nNOZERO_DICTOUT=YES\r\n"},
    {"mode 2", kOut, "MODE=2\r\n"},
    {"mode 3 in place", kIn, "MODE=3\r\nIFSAME=BACKUP\r\n", "a(b)c $1-$&\r\nx+ X\r\n"},
    {"help sample", kOut, "", "", true},
};

void Prepare(FakeFileSystem& files, const Scenario& scenario) {
  files.AddFile(kIn, kInput);
  files.AddFile(kDict, scenario.dict);
  files.AddFile("/run/documents/input.bak", "older backup");
  if (!scenario.help) {
    files.AddFile(kIni, "[File]\r\nIN=" + kIn + "\r\nDICT=" + kDict + "\r\nOUT=" + scenario.out +
                            "\r\n" + scenario.file_keys +
                            "[Message]\r\nEND=OFF\r\nPROGRESS=OFF\r\n");
  }
}

struct Outcome {
  int code = 0;
  std::vector<FakeUi::Box> boxes;
  std::map<std::string, std::string> files;
  int open_handles = 0;
  long allocations = 0;
  long failed = 0;
};

// One run; the nth allocation of it fails (none for 0).
Outcome RunOnce(const Scenario& scenario, long nth) {
  FakeFileSystem files;
  Prepare(files, scenario);
  files.SetExchangeSupported(!scenario.no_swap);
  FakeUi ui;
  if (scenario.help) {
    ui.answers = {kAnswerYes, kAnswerYes};  // show the help; write the sample
    ui.writeSampleOnHelp = true;
  }
  Outcome outcome;
  const std::vector<std::string> args = {kIni};
  allocation_faults::Start(nth);
  outcome.code = RunForm(ui, files, args);
  outcome.failed = allocation_faults::State().failed;
  outcome.allocations = allocation_faults::Stop();
  outcome.boxes = ui.boxes;
  for (const std::string& name : files.Files()) outcome.files[name] = files.Contents(name);
  outcome.open_handles = files.OpenHandles();
  return outcome;
}

bool IsTemporary(const std::string& name) {
  const std::string pid = std::to_string(sysinfo::ProcessId());
  return name.find("/_tmp" + pid) != std::string::npos ||
         name.find("/_org" + pid) != std::string::npos;
}

const FakeUi::Box* FirstError(const Outcome& outcome) {
  for (const auto& box : outcome.boxes) {
    if (box.kind == MsgKind::Error) return &box;
  }
  return nullptr;
}

TEST(RunAllocationFaultsTest, EveryFailingAllocationEndsTheRunCleanly) {
  long injected = 0;
  long absorbed = 0;
  for (const Scenario& scenario : kScenarios) {
    const Outcome clean = RunOnce(scenario, 0);
    ASSERT_EQ(scenario.help ? 1 : 0, clean.code) << scenario.name;
    ASSERT_GT(clean.allocations, 0) << scenario.name;
    std::map<std::string, std::string> untouched;
    {
      FakeFileSystem files;
      Prepare(files, scenario);
      for (const std::string& name : files.Files()) untouched[name] = files.Contents(name);
    }
    const long step = clean.allocations / kMaxRunsPerScenario + 1;
    for (long nth = 1; nth <= clean.allocations; nth += step) {
      SCOPED_TRACE(std::string(scenario.name) + ": allocation #" + std::to_string(nth) + " of " +
                   std::to_string(clean.allocations));
      const Outcome faulty = RunOnce(scenario, nth);
      if (faulty.failed == 0) continue;  // the run took another way before it got there
      ++injected;
      EXPECT_EQ(0, faulty.open_handles);
      for (const auto& [name, bytes] : faulty.files) EXPECT_FALSE(IsTemporary(name)) << name;
      for (const auto& box : faulty.boxes) {
        EXPECT_EQ(std::string::npos, box.text.find("bad_alloc")) << box.text;
        EXPECT_EQ(std::string::npos, box.text.find("std::")) << box.text;
        // The patterns are valid: memory that runs short is no failure of theirs.
        EXPECT_NE(0u, box.text.rfind("[VBScript]", 0)) << box.text;
      }
      // The run may get by without the memory (a smaller buffer, a slower way): then it
      // ends exactly as without the failure.
      if (faulty.files == clean.files && faulty.code == clean.code &&
          faulty.boxes.size() == clean.boxes.size()) {
        ++absorbed;
        continue;
      }
      EXPECT_EQ(1, faulty.code);
      const FakeUi::Box* error = FirstError(faulty);
      ASSERT_NE(nullptr, error);
      EXPECT_FALSE(error->text.empty());
      EXPECT_EQ(kInput, faulty.files.at(kIn));
      // A help sample is written whole or not at all.
      if (scenario.help) {
        EXPECT_TRUE(faulty.files == untouched || faulty.files == clean.files);
      }
    }
  }
  std::cout << "[ faults   ] " << injected << " allocation failures injected, " << absorbed
            << " of them absorbed\n";
}

}  // namespace

namespace {

// Answers Yes to every question; from the growth question of the line being replaced on,
// allocations above a limit fail.
class LimitAtGrowthUi : public FakeUi {
 public:
  int Ask(MsgKind kind, const std::string& text) override {
    if (limit_ > 0 && text.rfind("【変換中】", 0) == 0) allocation_faults::FailAbove(limit_);
    FakeUi::Ask(kind, text);
    return kAnswerYes;
  }
  std::size_t limit_ = 0;
};

// Lines longer than the work block of mode 1, under a memory limit that the growth of the
// work block exceeds: the growth fails with a message naming the block, and the input
// stays. The file pass grows the block for a long line before the engine gets it; a
// replacement that outgrows it asks first, and the user agrees.
TEST(RunAllocationFaultsTest, RefusedGrowthOfTheWorkBlockIsSaid) {
  struct Row {
    const char* name;
    std::string buffers;  // [File] keys
    std::string line;     // the input's one line
    std::size_t limit;    // bytes
    bool at_growth;       // the limit starts at the growth question, else at once
  };
  const Row rows[] = {
      {"the pass grows the block for a long line", "INBUF=1001\r\nOUTBUF=64\r\n",
       std::string(1000 * 1024, 'x'), 1030 * 1024, false},
      {"a replacement outgrows the block, growth answered Yes", "INBUF=16\r\nOUTBUF=16\r\n",
       std::string(12 * 1024, 'a'), 20 * 1024, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FakeFileSystem files;
    files.AddFile(kIn, row.line + "\r\n");
    files.AddFile(kDict, "a aa\r\n");
    files.AddFile(kIni, "[File]\r\nIN=" + kIn + "\r\nDICT=" + kDict + "\r\nOUT=" + kIn +
                            "\r\nIFSAME=BACKUP\r\n" + row.buffers +
                            "[Message]\r\nEND=OFF\r\nPROGRESS=OFF\r\n");
    LimitAtGrowthUi ui;
    const std::vector<std::string> args = {kIni};
    if (row.at_growth) {
      ui.limit_ = row.limit;
    } else {
      allocation_faults::FailAbove(row.limit);
    }
    const int code = RunForm(ui, files, args);
    allocation_faults::Stop();

    EXPECT_EQ(1, code);
    ASSERT_FALSE(ui.boxes.empty());
    EXPECT_EQ(row.at_growth, ui.boxes.front().question);
    EXPECT_EQ(MsgKind::Error, ui.boxes.back().kind);
    EXPECT_EQ("Work が割り当てられません", ui.boxes.back().text);
    EXPECT_EQ(row.line + "\r\n", files.Contents(kIn));
    for (const std::string& name : files.Files()) EXPECT_FALSE(IsTemporary(name)) << name;
    EXPECT_EQ(0, files.OpenHandles());
  }
}

}  // namespace
