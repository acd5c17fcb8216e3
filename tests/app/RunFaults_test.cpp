// Fault injection through whole runs: the run object with the scripted front-end and the
// in-memory file system, failing each open, read, write, fsync, rename, unlink and close of
// a run in turn. Runs: a separate output, in place with and without a backup (also on a
// file system that cannot swap two names), the count list and new dictionary, and the help
// window's sample.
//
// Every fault either ends the run with the message of the failed call and exit code 1, the
// input unchanged, no temporary file and no file left open; or it cannot matter (closing a
// file that was only read) and the run ends exactly as without it.
#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "app/TXamoMain.h"
#include "platform/Charset.h"
#include "platform/Cp932.h"
#include "platform/SettingsFolder.h"
#include "platform/SystemInfo.h"
#include "support/FakeFileSystem.h"
#include "support/FakeUi.h"

namespace {

const std::string kIni = "/run/x.ini";
const std::string kIn = "/run/in.txt";
const std::string kOut = "/run/out.txt";
const std::string kDict = "/run/dict.txt";
const std::string kInput = "abc\r\nxyz\r\nabc\r\n";
// An input of several chunks of the file objects: the reads and writes of its middle fail.
const std::string kLargeInput = [] {
  std::string input;
  while (input.size() < 200000) input += "abc\r\nxyz\r\n";
  return input;
}();

const char kExchangeError[] =
    "ファイルの後処理に失敗しました\n"
    "一時ファイル（_tmpxxx.txt/_orgxxx.txt）が残っている可能性があります";
const char kCountListNotCreated[] = "COUNTLIST用ファイルが作成できませんでした";
const char kNewDictionaryNotCreated[] = "新しい辞書ファイルが作成できませんでした";
const char kSampleOpenFailed[] = "ファイルのOpenができませんでした";
const char kSampleWriteFailed[] = "ファイルの出力ができませんでした";

struct Scenario {
  const char* name;
  std::string out;        // OUT=
  std::string file_keys;  // more [File] keys
  bool help = false;      // no settings file: the help window writes the sample
  bool no_swap = false;   // the file system cannot swap two names in one step
  bool large = false;     // kLargeInput instead of kInput
};

const Scenario kScenarios[] = {
    {"separate output", kOut, ""},
    {"in place with a backup", kIn, "IFSAME=BACKUP\r\n"},
    {"in place without a backup", kIn, "IFSAME=NOBACKUP\r\n"},
    {"in place with a backup, no swap", kIn, "IFSAME=BACKUP\r\n", false, true},
    {"count list and new dictionary", kOut, "COUNTLIST=YES\r\nNOZERO_DICTOUT=YES\r\n"},
    {"help sample", kOut, "", true},
    {"large separate output", kOut, "", false, false, true},
    {"large in place without a backup", kIn, "IFSAME=NOBACKUP\r\n", false, false, true},
};

const std::string& InputOf(const Scenario& scenario) {
  return scenario.large ? kLargeInput : kInput;
}

// The files a run starts with.
void Prepare(FakeFileSystem& files, const Scenario& scenario) {
  files.AddFile(kIn, InputOf(scenario));
  files.AddFile(kDict, "abc def\r\nnone x\r\n");
  files.AddFile("/run/in.bak", "older backup");  // replaced by an in-place run's backup
  if (!scenario.help) {
    files.AddFile(kIni, "[File]\r\nIN=" + kIn + "\r\nDICT=" + kDict + "\r\nOUT=" + scenario.out +
                            "\r\n" + scenario.file_keys +
                            "[Message]\r\nEND=OFF\r\nPROGRESS=OFF\r\n");
  }
}

struct Outcome {
  int code = 0;
  std::vector<FakeUi::Box> boxes;
  std::map<std::string, std::string> files;  // every file's name and bytes afterwards
  std::vector<FakeFileSystem::Call> calls;
  int open_handles = 0;
};

// One run; with a fault when kind is given.
Outcome RunOnce(const Scenario& scenario, const FsCall* kind = nullptr, int nth = 0) {
  FakeFileSystem files;
  Prepare(files, scenario);
  files.SetExchangeSupported(!scenario.no_swap);
  if (kind != nullptr) files.Faults().FailAt(*kind, nth);
  FakeUi ui;
  if (scenario.help) {
    ui.answers = {kAnswerYes, kAnswerYes};  // show the help; write the sample
    ui.writeSampleOnHelp = true;
  }
  Outcome outcome;
  {
    TXamoMain main(ui, files, {kIni});
    outcome.code = main.FormCreate();
  }
  outcome.boxes = ui.boxes;
  for (const std::string& name : files.Files()) outcome.files[name] = files.Contents(name);
  outcome.calls = files.Calls();
  outcome.open_handles = files.OpenHandles();
  return outcome;
}

// The message a failure of that call shows first.
std::string ExpectedMessage(const Scenario& scenario, const FakeFileSystem::Call& call) {
  const std::string name = cp932::ToUtf8(call.name);
  if (scenario.help) return call.kind == FsCall::kOpen ? kSampleOpenFailed : kSampleWriteFailed;
  switch (call.kind) {
    case FsCall::kOpen:
      return name + " が開けません";
    case FsCall::kRead:
      // The settings file reads as a whole when it is opened.
      return name + (call.name == kIni ? " が開けません" : " が読み込めません");
    case FsCall::kRename:
    case FsCall::kUnlink:
      // The count list and the new dictionary are renamed over the former ones when done.
      if (call.name.size() > 4 && call.name.compare(call.name.size() - 4, 4, ".cnt") == 0) {
        return kCountListNotCreated;
      }
      if (call.name.size() > 4 && call.name.compare(call.name.size() - 4, 4, ".new") == 0) {
        return kNewDictionaryNotCreated;
      }
      return kExchangeError;
    default:
      return name + " に書き出せません";
  }
}

bool IsTemporary(const std::string& name) {
  const std::string pid = std::to_string(sysinfo::ProcessId());
  return name.find("/_tmp" + pid) != std::string::npos ||
         name.find("/_org" + pid) != std::string::npos;
}

TEST(RunFaultsTest, EveryFailingCallEndsTheRunCleanly) {
  int injected = 0;
  int harmless = 0;
  for (const Scenario& scenario : kScenarios) {
    const Outcome clean = RunOnce(scenario);
    ASSERT_EQ(scenario.help ? 1 : 0, clean.code)
        << scenario.name << ": " << (clean.boxes.empty() ? "" : clean.boxes[0].text);
    ASSERT_EQ(0, clean.open_handles) << scenario.name;
    std::map<FsCall, int> uses;
    for (const auto& call : clean.calls) ++uses[call.kind];

    for (const auto& [kind, count] : uses) {
      for (int nth = 1; nth <= count; ++nth) {
        // The call the fault hits: the nth of its kind in the clean run.
        FakeFileSystem::Call hit;
        for (int seen = 0; const auto& call : clean.calls) {
          if (call.kind == kind && ++seen == nth) hit = call;
        }
        SCOPED_TRACE(std::string(scenario.name) + ": " + FsCallName(kind) + " #" +
                     std::to_string(nth) + " (" + hit.name + ")");
        ++injected;
        const Outcome faulty = RunOnce(scenario, &kind, nth);
        EXPECT_EQ(0, faulty.open_handles);
        for (const auto& [name, bytes] : faulty.files) EXPECT_FALSE(IsTemporary(name)) << name;

        // A failing call on a file the run only reads may come too late to matter (closing
        // it, or the settings file's refresh after its section was read): the run then
        // ends exactly as without the fault. Any other fault fails the run.
        if (!hit.writer && faulty.code == 0) {
          EXPECT_TRUE(kind == FsCall::kClose || hit.name == kIni);
          EXPECT_EQ(clean.files, faulty.files);
          EXPECT_EQ(clean.boxes.size(), faulty.boxes.size());
          ++harmless;
          continue;
        }
        EXPECT_EQ(1, faulty.code);
        const FakeUi::Box* error = nullptr;
        for (const auto& box : faulty.boxes) {
          if (box.kind == MsgKind::Error && error == nullptr) error = &box;
        }
        EXPECT_EQ(ExpectedMessage(scenario, hit), error != nullptr ? error->text : "(none)");
        EXPECT_EQ(InputOf(scenario), faulty.files.at(kIn));
        // The backup of an earlier run stays until a new one replaces it in one step.
        const auto backup = faulty.files.find("/run/in.bak");
        EXPECT_EQ("older backup", backup != faulty.files.end() ? backup->second : "(gone)");
      }
    }
  }
  std::cout << "[ faults   ] " << injected << " faults injected, " << harmless
            << " of them harmless\n";
}

// A batch of three files from the batch list, in place with a backup and to separate
// outputs. A fault in the pass of one file leaves the files before it done as a run without
// the fault leaves them (in place: the result under the input's name and the former text
// in the .bak; otherwise the output written), that file's input unchanged (and no backup
// of it), and the files after it untouched, with no output or backup.
const std::vector<std::string> kBatchInputs = {"/run/a.txt", "/run/b.txt", "/run/c.txt"};

struct BatchScenario {
  const char* name;
  std::string out_keys;  // the [Out] section
  bool in_place;
  bool no_swap = false;
};

const BatchScenario kBatchScenarios[] = {
    {"batch in place with a backup", "IN_OUT=1\r\nNOBACKUP=0\r\n", true},
    {"batch in place with a backup, no swap", "IN_OUT=1\r\nNOBACKUP=0\r\n", true, true},
    {"batch to separate outputs", "FOLDER=/run/out\r\nPREFIX=new_\r\n", false},
};

std::string BatchInput(std::size_t i) { return "abc\r\nfile " + std::to_string(i) + "\r\n"; }
std::string BatchBackup(std::size_t i) { return "/run/" + std::string(1, 'a' + i) + ".bak"; }
std::string BatchOutput(std::size_t i) {
  return "/run/out/new_" + std::string(1, 'a' + i) + ".txt";
}
std::string BatchList() { return settingsfolder::Get(Charset::Cp932()) + "Multi/autoexec.lst"; }

Outcome RunBatch(const BatchScenario& scenario, const FsCall* kind = nullptr, int nth = 0) {
  FakeFileSystem files;
  std::string list = "[In]\r\nCOUNT=3\r\n";
  for (std::size_t i = 0; i < kBatchInputs.size(); ++i) {
    files.AddFile(kBatchInputs[i], BatchInput(i));
    list += "I_" + std::to_string(i) + "=" + kBatchInputs[i] + "\r\n";
  }
  files.AddFile(kDict, "abc def\r\n");
  files.AddFile(BatchList(),
                list + "[Dict]\r\nCOUNT=1\r\nD_0=" + kDict + "\r\n[Out]\r\n" + scenario.out_keys);
  files.AddFile(kIni,
                "[File]\r\nIN=unused.txt\r\nDICT=unused.txt\r\nOUT=unused.txt\r\n"
                "[Message]\r\nEND=OFF\r\nPROGRESS=OFF\r\n");
  files.SetExchangeSupported(!scenario.no_swap);
  if (kind != nullptr) files.Faults().FailAt(*kind, nth);
  FakeUi ui;
  Outcome outcome;
  {
    TXamoMain main(ui, files, {kIni});
    outcome.code = main.FormCreate();
  }
  outcome.boxes = ui.boxes;
  for (const std::string& name : files.Files()) outcome.files[name] = files.Contents(name);
  outcome.calls = files.Calls();
  outcome.open_handles = files.OpenHandles();
  return outcome;
}

// The file whose pass the call at index belongs to: the last input opened at or before it
// (0 before the first pass).
std::size_t PassOf(const std::vector<FakeFileSystem::Call>& calls, std::size_t index) {
  std::size_t pass = 0;
  for (std::size_t at = 0; at <= index && at < calls.size(); ++at) {
    for (std::size_t i = 0; i < kBatchInputs.size(); ++i) {
      if (calls[at].kind == FsCall::kOpen && calls[at].name == kBatchInputs[i]) pass = i;
    }
  }
  return pass;
}

std::string BatchExpectedMessage(const FakeFileSystem::Call& call) {
  if (call.name == BatchList()) return "autoexec.lstが開けません";
  return ExpectedMessage(Scenario{"batch", kOut, ""}, call);
}

TEST(RunFaultsTest, EveryFailingCallOfABatchEndsItCleanly) {
  int injected = 0;
  int harmless = 0;
  for (const BatchScenario& scenario : kBatchScenarios) {
    const Outcome clean = RunBatch(scenario);
    ASSERT_EQ(0, clean.code) << scenario.name << ": "
                             << (clean.boxes.empty() ? "" : clean.boxes[0].text);
    for (std::size_t i = 0; i < kBatchInputs.size(); ++i) {
      const std::string& done = scenario.in_place ? kBatchInputs[i] : BatchOutput(i);
      ASSERT_EQ("def\r\nfile " + std::to_string(i) + "\r\n", clean.files.at(done));
    }
    std::map<FsCall, int> uses;
    for (const auto& call : clean.calls) ++uses[call.kind];

    for (const auto& [kind, count] : uses) {
      for (int nth = 1; nth <= count; ++nth) {
        std::size_t index = 0;
        for (int seen = 0; index < clean.calls.size(); ++index) {
          if (clean.calls[index].kind == kind && ++seen == nth) break;
        }
        const FakeFileSystem::Call& hit = clean.calls[index];
        const std::size_t pass = PassOf(clean.calls, index);
        SCOPED_TRACE(std::string(scenario.name) + ": " + FsCallName(kind) + " #" +
                     std::to_string(nth) + " (" + hit.name + ", file " + std::to_string(pass) +
                     ")");
        ++injected;
        const Outcome faulty = RunBatch(scenario, &kind, nth);
        EXPECT_EQ(0, faulty.open_handles);
        for (const auto& [name, bytes] : faulty.files) EXPECT_FALSE(IsTemporary(name)) << name;

        if (!hit.writer && faulty.code == 0) {
          EXPECT_TRUE(kind == FsCall::kClose || hit.name == kIni);
          EXPECT_EQ(clean.files, faulty.files);
          ++harmless;
          continue;
        }
        EXPECT_EQ(1, faulty.code);
        const FakeUi::Box* error = nullptr;
        for (const auto& box : faulty.boxes) {
          if (box.kind == MsgKind::Error && error == nullptr) error = &box;
        }
        EXPECT_EQ(BatchExpectedMessage(hit), error != nullptr ? error->text : "(none)");
        for (std::size_t i = 0; i < kBatchInputs.size(); ++i) {
          SCOPED_TRACE("file " + std::to_string(i));
          const std::string& written = scenario.in_place ? BatchBackup(i) : BatchOutput(i);
          if (i < pass) {
            EXPECT_EQ(clean.files.at(kBatchInputs[i]), faulty.files.at(kBatchInputs[i]));
            EXPECT_EQ(clean.files.at(written), faulty.files.at(written));
            continue;
          }
          EXPECT_EQ(BatchInput(i), faulty.files.at(kBatchInputs[i]));
          // The failing pass's own output may hold what was written before the fault.
          if (scenario.in_place || i > pass) {
            EXPECT_EQ(0u, faulty.files.count(written));
          }
        }
      }
    }
  }
  std::cout << "[ faults   ] " << injected << " faults injected into batches, " << harmless
            << " of them harmless\n";
}

}  // namespace
