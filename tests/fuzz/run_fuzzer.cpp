// A whole run in memory: the settings file, the dictionary and the input from the fuzzer's
// bytes, run by the main form with the scripted front-end on the in-memory file system, the
// same in-process run the fault-injection table makes. The first 6 bytes choose: a call that
// fails (open, read, write, fsync, rename, unlink, close, or none) and at which use, a
// full disk, whether two names can be swapped in one step, and how many questions are
// answered Yes. The rest is the settings file, the dictionary and the input (FuzzCheck.h's
// parts), stored as /run/x.ini, /run/dict.txt and /run/in.txt beside an older
// /run/in.bak and an unrelated /run/keep.txt.
//
// Checks, with the settings as a separate load reads them:
//   - no file is left open and no temporary file (_tmp<pid>, _org<pid>) is left behind;
//   - a failed run has shown a box (unless ERROR=OFF silenced it) and left the input as it
//     was;
//   - a successful run in place with a backup leaves the former input as the backup; one
//     without a backup leaves the former backup alone; a run with a separate output
//     leaves the input as it was;
//   - no file changes or appears but the output, the backup, the count list and the new
//     dictionary.
// Settings that would make buffers or indexes larger than the fuzzer's memory limit are
// skipped (large sizes are the subject of the normal test suites).
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "FuzzCheck.h"
#include "app/TXamoMain.h"
#include "platform/SystemInfo.h"
#include "settings/CIni.h"
#include "settings/RunFileRules.h"
#include "support/FakeFileSystem.h"
#include "support/FakeUi.h"

namespace {

constexpr std::size_t kChoiceBytes = 6;
const std::string kIni = "/run/x.ini";
const std::string kIn = "/run/in.txt";
const std::string kDict = "/run/dict.txt";
constexpr int kNoFault = 7;  // past the kinds of FsCall

void AddFiles(FakeFileSystem& files, const std::vector<std::string>& parts) {
  files.AddFile(kIni, parts[0]);
  files.AddFile(kDict, parts[1]);
  files.AddFile(kIn, parts[2]);
  files.AddFile("/run/in.bak", "older backup\r\n");
  files.AddFile("/run/keep.txt", "not part of the run\r\n");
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

void CheckFiles(const CIni& settings, const std::map<std::string, std::string>& before,
                const Outcome& outcome) {
  const std::string in = FakeFileTree::Key(settings.InPath);
  const std::string out = FakeFileTree::Key(settings.OutPath);
  const std::string backup = FakeFileTree::Key(RunFileRules::BackupName(settings.InPath));
  const bool in_place = settings.InPlace || in == out;
  const auto old_input = before.find(in);
  const auto now = [&](const std::string& name) {
    const auto it = outcome.files.find(name);
    return it == outcome.files.end() ? std::string("(none)") : it->second;
  };
  const auto was = [&](const std::string& name) {
    const auto it = before.find(name);
    return it == before.end() ? std::string("(none)") : it->second;
  };

  if (outcome.code != 0 || !in_place) {
    FUZZ_CHECK(now(in) == was(in), "the input changed: " + fuzz::Visible(now(in)));
  } else if (settings.KeepBackup && old_input != before.end()) {
    FUZZ_CHECK(now(backup) == old_input->second, "backup " + fuzz::Visible(now(backup)));
  } else if (!settings.KeepBackup) {
    FUZZ_CHECK(now(backup) == was(backup), "the former backup changed");
  }

  std::set<std::string> written = {out};
  if (in_place && settings.KeepBackup) written.insert(backup);
  if (settings.CountList) {
    written.insert(FakeFileTree::Key(RunFileRules::CountListName(settings.DictPath)));
    if (settings.NoZeroDictOut) {
      written.insert(FakeFileTree::Key(RunFileRules::NewDictionaryName(settings.DictPath)));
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
  const std::vector<std::string> parts = fuzz::SplitParts(bytes, 3);

  // The settings as the run will read them, from a copy of the files.
  FakeFileSystem copy;
  AddFiles(copy, parts);
  CIni settings(nullptr, copy);
  const bool loads = settings.Load(kIni);
  if (loads && (settings.InBufKB > 64 || settings.OutBufKB > 64 || settings.DictEntries > 4096)) {
    return -1;
  }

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
  if (loads) CheckFiles(settings, before, outcome);
  return 0;
}
