// The batch list from the fuzzer's bytes, read into a run's plan over the in-memory file
// system, and the list file's names written and read back. The first 4 bytes choose the
// settings (COUNTLIST, NOZERO_DICTOUT, IFSAME, whether some listed files exist); the rest is
// Multi/autoexec.lst.
//
// Checks: a refused list has shown exactly one box and an accepted one none; an accepted
// plan has one output per input, and none of the files its passes and count lists write is
// a file the run reads or another file it writes (the pair of an input worked in place
// aside); the names of each list survive a write and a read.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "app/BatchList.h"
#include "app/ListFile.h"
#include "app/RunPlan.h"
#include "platform/Charset.h"
#include "settings/CIni.h"
#include "settings/CMsg.h"
#include "settings/RunFileRules.h"
#include "support/FakeFileSystem.h"
#include "support/FakeUi.h"

namespace {

constexpr std::size_t kChoiceBytes = 4;
const char kList[] = "/xamo/Multi/autoexec.lst";

// The files a plan's run writes, each with the index of the pair it belongs to (-1: none).
struct Written {
  std::string name;
  long pair;
};

std::vector<Written> WrittenFiles(FakeFileSystem& files, const RunPlan& plan, const CIni& ini) {
  std::vector<Written> written;
  for (std::size_t i = 0; i < plan.Inputs().size(); ++i) {
    const long pair = static_cast<long>(i);
    written.push_back({plan.Outputs()[i], pair});
    const bool in_place = plan.InPlace() || files.SameName(plan.Outputs()[i], plan.Inputs()[i]);
    if (in_place && plan.KeepBackup()) {
      written.push_back({RunFileRules::BackupName(plan.Inputs()[i]), pair});
    }
  }
  if (ini.CountList) {
    for (const DictFile& dictionary : plan.Dictionaries()) {
      written.push_back({RunFileRules::CountListName(dictionary.Name), -1});
      if (ini.NoZeroDictOut) {
        written.push_back({RunFileRules::NewDictionaryName(dictionary.Name), -1});
      }
    }
  }
  return written;
}

void CheckPlan(FakeFileSystem& files, const RunPlan& plan, const CIni& ini) {
  FUZZ_CHECK(!plan.Inputs().empty() && !plan.Dictionaries().empty(), "empty lists");
  FUZZ_CHECK(plan.Outputs().size() == plan.Inputs().size(), "outputs");
  const std::vector<Written> written = WrittenFiles(files, plan, ini);
  for (std::size_t w = 0; w < written.size(); ++w) {
    const Written& one = written[w];
    if (one.name.empty()) continue;
    for (std::size_t i = 0; i < plan.Inputs().size(); ++i) {
      if (static_cast<long>(i) == one.pair && one.name == plan.Outputs()[i]) continue;
      FUZZ_CHECK(!files.SameName(one.name, plan.Inputs()[i]), one.name + " overwrites an input");
    }
    for (const DictFile& dictionary : plan.Dictionaries()) {
      FUZZ_CHECK(!files.SameName(one.name, dictionary.Name), one.name + " overwrites a dictionary");
    }
    for (std::size_t other = w + 1; other < written.size(); ++other) {
      FUZZ_CHECK(!files.SameName(one.name, written[other].name), one.name + " written twice");
    }
  }
}

// The names of each list, written as a list file and read back.
void CheckListFile(FakeFileSystem& files) {
  ListFile list(files, Charset::Cp932());
  FUZZ_CHECK(list.Open(kList), "open");
  for (const ListFile::Names names : {ListFile::Names::kInputs, ListFile::Names::kDictionaries}) {
    std::vector<std::string> read;
    if (!list.ReadNames(names, 256, &read)) continue;
    ListFile written(files, Charset::Cp932());
    FUZZ_CHECK(written.Open("/xamo/copy.lst"), "open the copy");
    written.Clear();
    FUZZ_CHECK(written.WriteNames(names, read), "write");
    ListFile reread(files, Charset::Cp932());
    std::vector<std::string> again;
    FUZZ_CHECK(reread.Open("/xamo/copy.lst") && reread.ReadNames(names, 256, &again), "reread");
    FUZZ_CHECK(again == read, std::to_string(read.size()) + " names");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  fuzz::Choices choose(&bytes, kChoiceBytes);
  FakeUi ui;
  CMsg msg(&ui);
  CIni ini(&msg);
  ini.CountList = choose.Flag();
  ini.NoZeroDictOut = choose.Flag();
  ini.KeepBackup = choose.Flag();
  FakeFileSystem files;
  files.AddFile(kList, std::string(bytes));
  if (choose.Flag()) {
    files.AddFile("/data/a.txt", "a\r\n");
    files.AddFile("/data/b.txt", "b\r\n");
    files.AddFile("/dict/d.txt", "a b\r\n");
    files.AddFolder("/out");
  }

  RunPlan plan;
  const bool loaded = BatchList(files, ini, msg).LoadBatchList(kList, &plan);
  FUZZ_CHECK(ui.boxes.size() == (loaded ? 0u : 1u), ui.boxes.empty() ? "" : ui.boxes[0].text);
  if (loaded) CheckPlan(files, plan, ini);
  FUZZ_CHECK(files.OpenHandles() == 0, "the list stayed open");
  CheckListFile(files);
  return 0;
}
