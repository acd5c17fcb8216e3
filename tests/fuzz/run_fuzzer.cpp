// A whole run in memory: the settings file, the dictionary, the input and a batch list from
// the fuzzer's bytes, run by the main form with the scripted front-end on the in-memory file
// system, the same in-process run the fault-injection table makes. The first 6 bytes
// choose: a call that fails (open, read, write, fsync, rename, unlink, close, or none) and
// at which use, a full disk, whether two names can be swapped in one step, and how many
// questions are answered Yes. The rest is the settings file, the dictionary, the input and
// the batch list (FuzzCheck.h's parts), stored as /run/x.ini, /run/dict.txt, /run/in.txt
// and Multi/autoexec.lst beside the program (a batch run when that part is not empty),
// with an older /run/in.bak, a second input /run/b.txt and an unrelated /run/keep.txt.
//
// Checks, with the plan (the settings' single run or the batch list's) made from a copy of
// the files:
//   - no file is left open and no temporary file (_tmp<pid>, _org<pid>) is left behind;
//   - a failed run has shown a box, unless ERROR=OFF silenced it;
//   - a failed single run leaves its input as it was, unless only its count list or new
//     dictionary failed (they are written after the passes); a failed batch may have
//     worked the inputs before the failing one;
//   - an input that was worked in place with a backup has its former content in the
//     backup; an input with a separate output never changes;
//   - no file changes, appears or goes but the outputs, the backups, the count lists and
//     the new dictionaries (none at all when the plan is refused).
// Settings that would make buffers or indexes larger than the fuzzer's memory limit, and
// mode 3 on inputs over 512 bytes, are skipped (the normal suites cover large sizes).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>

#include "FuzzCheck.h"
#include "app/BatchList.h"
#include "app/RunPlan.h"
#include "app/TXamoMain.h"
#include "platform/Charset.h"
#include "platform/SettingsFolder.h"
#include "platform/SystemInfo.h"
#include "settings/CIni.h"
#include "settings/CMsg.h"
#include "settings/RunFileRules.h"
#include "support/FakeFileSystem.h"
#include "support/FakeUi.h"

namespace {

constexpr std::size_t kChoiceBytes = 6;
const std::string kIni = "/run/x.ini";
const std::string kIn = "/run/in.txt";
const std::string kDict = "/run/dict.txt";
constexpr int kNoFault = 7;  // past the kinds of FsCall

// Multi/autoexec.lst beside the program: its presence makes the run a batch.
std::string BatchListPath() { return settingsfolder::Get(Charset::Cp932()) + "Multi/autoexec.lst"; }

void AddFiles(FakeFileSystem& files, const std::vector<std::string>& parts) {
  files.AddFile(kIni, parts[0]);
  files.AddFile(kDict, parts[1]);
  files.AddFile(kIn, parts[2]);
  files.AddFile("/run/in.bak", "older backup\r\n");
  files.AddFile("/run/keep.txt", "not part of the run\r\n");
  files.AddFile("/run/b.txt", "abc\r\nsecond input\r\n");
  if (!parts[3].empty()) files.AddFile(BatchListPath(), parts[3]);
}

std::map<std::string, std::string> Snapshot(const FakeFileSystem& files) {
  std::map<std::string, std::string> snapshot;
  for (const std::string& name : files.Files()) snapshot[name] = files.Contents(name);
  return snapshot;
}

bool IsTemporary(const std::string& name) {
  const std::string pid = std::to_string(sysinfo::ProcessId());
  return name.find("/_tmp" + pid) != std::string::npos ||
         name.find("/_org" + pid) != std::string::npos;
}

struct Outcome {
  int code = 0;
  std::vector<FakeUi::Box> boxes;
  std::map<std::string, std::string> files;
  int open_handles = 0;
};

// What a run did, for a look at one input: XAMO_FUZZ_TRACE=1 xamo_fuzz_run FILE.
void Trace(bool batch, const Outcome& outcome) {
  std::fprintf(stderr, "%s run, exit %d\n", batch ? "batch" : "single", outcome.code);
  for (const FakeUi::Box& box : outcome.boxes) std::fprintf(stderr, "box: %s\n", box.text.c_str());
  for (const auto& [name, bytes] : outcome.files) {
    std::fprintf(stderr, "file %s: %s\n", name.c_str(), fuzz::Visible(bytes, 60).c_str());
  }
}

// The plan the run will follow, made from a copy of the files: the settings' single run,
// or the batch list's. False when the run must refuse it (the run shows why).
bool PlanOf(FakeFileSystem& copy, const CIni& settings, bool batch, RunPlan* plan) {
  if (!batch) {
    *plan = RunPlan::FromSettings(settings);
    std::string clash;
    return plan->CheckFileClashes(copy, settings, &clash) == RunPlan::Refusal::kNone;
  }
  CMsg silent(nullptr);
  return BatchList(copy, settings, silent).LoadBatchList(BatchListPath(), plan);
}

// Whether the passes all succeeded: the count list and the new dictionary are written after
// them, and when one of those fails the inputs have been worked already.
bool PassesDone(const Outcome& outcome) {
  bool done = outcome.code == 0;
  for (const FakeUi::Box& box : outcome.boxes) {
    done = done || box.text.rfind("COUNTLIST用ファイル", 0) == 0 ||
           box.text.rfind("新しい辞書ファイル", 0) == 0;
  }
  return done;
}

void CheckFiles(FakeFileSystem& copy, const CIni& settings, const RunPlan& plan, bool batch,
                const std::map<std::string, std::string>& before, const Outcome& outcome) {
  const auto now = [&](const std::string& name) {
    const auto it = outcome.files.find(name);
    return it == outcome.files.end() ? std::string("(none)") : it->second;
  };
  const auto was = [&](const std::string& name) {
    const auto it = before.find(name);
    return it == before.end() ? std::string("(none)") : it->second;
  };
  const bool passes_done = PassesDone(outcome);

  std::set<std::string> written;
  for (std::size_t i = 0; i < plan.Inputs().size(); ++i) {
    const std::string in = FakeFileTree::Key(plan.Inputs()[i]);
    const std::string out = FakeFileTree::Key(plan.Outputs()[i]);
    const std::string backup = FakeFileTree::Key(RunFileRules::BackupName(in));
    const bool in_place = plan.InPlace() || copy.SameName(out, in);
    written.insert(out);
    if (in_place && plan.KeepBackup()) written.insert(backup);
    // A batch that failed may have worked the inputs before the failing one.
    const bool worked = passes_done || (batch && now(in) != was(in));
    if (!in_place || !worked) {
      FUZZ_CHECK(now(in) == was(in), in + " changed: " + fuzz::Visible(now(in)));
    } else if (plan.KeepBackup() && before.count(in) != 0) {
      FUZZ_CHECK(now(backup) == was(in), backup + ": " + fuzz::Visible(now(backup)));
    }
  }
  if (settings.CountList) {
    for (const DictFile& dictionary : plan.Dictionaries()) {
      written.insert(FakeFileTree::Key(RunFileRules::CountListName(dictionary.Name)));
      if (settings.NoZeroDictOut) {
        written.insert(FakeFileTree::Key(RunFileRules::NewDictionaryName(dictionary.Name)));
      }
    }
  }
  for (const auto& [name, bytes] : outcome.files) {
    if (written.count(name) != 0) continue;
    FUZZ_CHECK(was(name) == bytes, name + " changed or appeared");
  }
  for (const auto& [name, bytes] : before) {
    FUZZ_CHECK(written.count(name) != 0 || outcome.files.count(name) != 0, name + " is gone");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  fuzz::Choices choose(&bytes, kChoiceBytes);
  const int fault = choose.Pick(kNoFault + 1);
  const int nth = 1 + choose.Pick(24);
  const int disk_room = choose.Pick(16);  // 0: no limit, else that many 256-byte units
  const bool exchange = choose.Pick(4) != 0;
  const int yes_answers = choose.Pick(4);
  const std::vector<std::string> parts = fuzz::SplitParts(bytes, 4);
  const bool batch = !parts[3].empty();

  // The settings as the run will read them, from a copy of the files.
  FakeFileSystem copy;
  AddFiles(copy, parts);
  CIni settings(nullptr, copy);
  const bool loads = settings.Load(kIni);
  if (loads && (settings.InBufKB > 64 || settings.OutBufKB > 64 || settings.DictEntries > 4096)) {
    return -1;
  }
  // Mode 3's searches are bounded per position of a line: long inputs are for the normal
  // suites and the benchmarks, short ones keep every case well under the time limit.
  if (loads && settings.Mode == 3 && parts[2].size() > 512) return -1;

  FakeFileSystem files;
  AddFiles(files, parts);
  const std::map<std::string, std::string> before = Snapshot(files);
  files.SetExchangeSupported(exchange);
  if (disk_room > 0) {
    std::uint64_t used = 0;
    for (const auto& [name, contents] : before) used += contents.size();
    files.SetDiskSize(used + static_cast<std::uint64_t>(disk_room) * 256);
  }
  if (fault != kNoFault) files.Faults().FailAt(static_cast<FsCall>(fault), nth);

  FakeUi ui;
  for (int i = 0; i < yes_answers; ++i) ui.answers.push_back(kAnswerYes);
  Outcome outcome;
  {
    TXamoMain main(ui, files, {kIni});
    outcome.code = main.FormCreate();
  }
  outcome.boxes = ui.boxes;
  outcome.files = Snapshot(files);
  outcome.open_handles = files.OpenHandles();

  if (std::getenv("XAMO_FUZZ_TRACE") != nullptr) Trace(batch, outcome);
  FUZZ_CHECK(outcome.code == 0 || outcome.code == 1, std::to_string(outcome.code));
  FUZZ_CHECK(outcome.open_handles == 0, "a file stayed open");
  // (An output may itself be named like a temporary file.)
  const std::string out = loads ? FakeFileTree::Key(settings.OutPath) : std::string();
  for (const auto& [name, contents] : outcome.files) {
    FUZZ_CHECK(name == out || !IsTemporary(name), name);
  }
  if (outcome.code != 0 && (!loads || settings.ShowErrors)) {
    FUZZ_CHECK(!outcome.boxes.empty(), "a failed run showed nothing");
  }
  // A plan the run refuses writes nothing: every file stays as it was.
  RunPlan plan;
  if (loads && !PlanOf(copy, settings, batch, &plan)) plan = RunPlan();
  if (loads) CheckFiles(copy, settings, plan, batch, before, outcome);
  return 0;
}
