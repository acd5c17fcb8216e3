// Tested by BatchList_test.cpp and end to end by tests/e2e/BatchList_test.cpp.
#include "app/BatchList.h"

#include <string>
#include <vector>

#include "app/PlanMessages.h"
#include "app/RunPlan.h"
#include "platform/Ui.h"
#include "settings/CIni.h"
#include "settings/CMsg.h"

namespace {

// The prefix that planmessages::Text puts before each refusal's text; the three read failures
// below carry the same prefix in their own text, while kCannotOpen has none.
constexpr const char* kPrefix = "[autoexec.lst] ";
constexpr const char* kCannotOpen = "autoexec.lstが開けません";
constexpr const char* kCannotReadIn = "[autoexec.lst] [In]が読み込めません";
constexpr const char* kCannotReadDict = "[autoexec.lst] [Dict]が読み込めません";
constexpr const char* kCannotReadOut = "[autoexec.lst] [Out]が読み込めません";

}  // namespace

BatchList::BatchList(FileSystem& files, const CIni& settings, CMsg& msg)
    : files_(files), settings_(settings), msg_(msg) {}

// The steps are joined with &&, so the first one that fails stops the rest, and the one message
// shown is that step's. The order matters: ReadBatchList fills output_, which CheckBatchList then
// reads.
bool BatchList::LoadBatchList(const std::string& path, RunPlan* plan) {
  return ReadBatchList(path, plan) && CheckBatchList(plan) && FindCommonFolder(plan) &&
         MakeOutNames(plan) && CheckFileClashes(*plan);
}

void BatchList::Report(const char* message) { msg_.Report(MsgKind::Error, message); }

void BatchList::Report(RunPlan::Refusal refusal) {
  msg_.Report(MsgKind::Error, planmessages::Text(refusal, kPrefix));
}

bool BatchList::ReadBatchList(const std::string& path, RunPlan* plan) {
  // The list file is read in the character set of the run's settings.
  ListFile list(files_, settings_.charset());
  if (!list.Open(path)) {
    Report(kCannotOpen);
    return false;
  }
  std::vector<std::string> names;
  if (!list.ReadNamesForRun(ListFile::Names::kInputs, &names)) {
    Report(kCannotReadIn);
    return false;
  }
  plan->SetInputs(std::move(names));
  if (!list.ReadNamesForRun(ListFile::Names::kDictionaries, &names)) {
    Report(kCannotReadDict);
    return false;
  }
  plan->SetDictionaries(names);
  // The output section is kept in output_ and not in the plan, because CheckBatchList needs its
  // fields to choose in-place mode and to set the output.
  if (!list.ReadOutput(&output_)) {
    Report(kCannotReadOut);
    return false;
  }
  return true;
}

bool BatchList::CheckBatchList(RunPlan* plan) {
  // Each check runs only while the ones before it found nothing, so the refusal reported is the
  // first one met.
  RunPlan::Refusal refusal = plan->CheckLists();
  if (refusal == RunPlan::Refusal::kNone) refusal = plan->CheckDictionaries(settings_);
  if (refusal == RunPlan::Refusal::kNone) {
    // The in-place choice is made only after the lists and dictionaries pass, and before SetOutput
    // gets the folder and naming.
    plan->ChooseInPlace(output_.InOut, output_.NoBackup, settings_.KeepBackup);
    refusal = plan->SetOutput(output_.Folder, output_.Prefix, output_.Suffix, output_.Reorg);
  }
  if (refusal == RunPlan::Refusal::kNone) return true;
  Report(refusal);
  return false;
}

bool BatchList::FindCommonFolder(RunPlan* plan) {
  // Any refusal from CheckBackupInputs is reported as kBackupInput, whichever refusal it returned.
  if (plan->CheckBackupInputs() != RunPlan::Refusal::kNone) {
    Report(RunPlan::Refusal::kBackupInput);
    return false;
  }
  plan->FindCommonFolder();
  return true;
}

bool BatchList::MakeOutNames(RunPlan* plan) {
  // As with the backups, any refusal from MakeOutNames is reported as kForbiddenInName.
  if (plan->MakeOutNames() != RunPlan::Refusal::kNone) {
    Report(RunPlan::Refusal::kForbiddenInName);
    return false;
  }
  return true;
}

bool BatchList::CheckFileClashes(const RunPlan& plan) {
  std::string name;
  // On a clash, name receives the file in the run's character set; it is converted to UTF-8 before
  // it goes into the message.
  const RunPlan::Refusal refusal = plan.CheckFileClashes(files_, settings_, &name);
  if (refusal == RunPlan::Refusal::kNone) return true;
  msg_.Report(MsgKind::Error,
              planmessages::Text(refusal, kPrefix, settings_.charset().ToUtf8(name)));
  return false;
}
