// Tested end to end by tests/e2e/FileJob_test.cpp.
#include "app/FileJob.h"

#include <cerrno>
#include <cstring>

#include "app/PlanMessages.h"
#include "app/RunPlan.h"
#include "platform/FolderWalk.h"
#include "platform/Path.h"
#include "platform/StandardStreams.h"
#include "platform/Ui.h"
#include "settings/CIni.h"
#include "settings/CMsg.h"

namespace {

constexpr const char* kFolderWithoutRecursive =
    " はフォルダです（フォルダの中のファイルを置換するには -r を指定してください）";
constexpr const char* kFolderUnreadable = " が読み込めません";

}  // namespace

// Operands are taken in order, and "-" stands for standard input. A folder is refused unless
// recursive is set; otherwise it is walked with the include and exclude filter. The first refusal
// stops the search after its message.
bool FileJob::FindInputs(const commandline::Options& options, std::vector<std::string>* inputs) {
  const folderwalk::Filter filter{options.include, options.exclude};
  for (const std::string& operand : options.files) {
    if (operand == "-") {
      inputs->push_back(stdstreams::kInputName);
    } else if (!folderwalk::IsFolder(operand)) {
      inputs->push_back(operand);  // a missing file fails when its pass opens it
    } else if (!options.recursive) {
      msg_.Report(MsgKind::Error, operand + kFolderWithoutRecursive);
      return false;
    } else {
      std::string failed;
      int why = 0;
      if (!folderwalk::Walk(operand, filter, inputs, &failed, &why)) {
        // why holds the error number of the walk's failure, and strerror gives its text.
        msg_.Report(MsgKind::Error, failed + kFolderUnreadable + "（" + std::strerror(why) + "）");
        return false;
      }
    }
  }
  if (!inputs->empty()) return true;
  return Refuse(RunPlan::Refusal::kNoInput);
}

std::vector<ProfileFile::Override> FileJob::Overrides(const commandline::Options& options,
                                                      const std::vector<std::string>& inputs) {
  // CHARSET comes before the command line's own overrides.
  std::vector<ProfileFile::Override> keys = {{"Format", "CHARSET", "UTF-8"}};
  keys.insert(keys.end(), options.overrides.begin(), options.overrides.end());
  // front() needs a non-empty list: FindInputs gives at least one input, and the dictionaries are
  // not checked here.
  keys.push_back({"File", "IN", inputs.front()});
  keys.push_back({"File", "DICT", options.dictionaries.front()});
  // An empty output or "-" both mean standard output.
  const bool standard_output = options.output.empty() || options.output == "-";
  keys.push_back({"File", "OUT", standard_output ? stdstreams::kOutputName : options.output});
  return keys;
}

bool FileJob::MakePlan(const commandline::Options& options, const std::vector<std::string>& inputs,
                       const CIni& settings, RunPlan* plan) {
  const Charset& charset = settings.charset();
  // Command-line names are UTF-8; each is turned into the settings' character set first and then
  // into a full path.
  auto full = [&](const std::string& name) {
    return path::FullPath(charset.FromUtf8(name), charset);
  };
  std::vector<std::string> names;
  for (const std::string& input : inputs) names.push_back(full(input));
  plan->SetInputs(std::move(names));
  // After the move names is cleared, so it can be reused for the dictionaries.
  names.clear();
  for (const std::string& dictionary : options.dictionaries) names.push_back(full(dictionary));
  plan->SetDictionaries(names);

  plan->ChooseInPlace(options.in_place, !settings.KeepBackup, settings.KeepBackup);
  // In-place work comes first, then an output folder, then one output file; only when none of
  // these is given does every input get standard output.
  if (options.in_place) {
    plan->MakeOutNames();
  } else if (!options.output_dir.empty()) {
    plan->KeepNamesBelow(full(options.output_dir));
  } else if (!options.output.empty() && options.output != "-") {
    plan->SetOutputs({full(options.output)});
  } else {
    plan->SetOutputs(std::vector<std::string>(plan->Inputs().size(), stdstreams::kOutputName));
  }

  // The checks stop at the first refusal, and the clash check runs only after both others pass.
  RunPlan::Refusal refusal = plan->CheckDictionaries(settings);
  if (refusal == RunPlan::Refusal::kNone) refusal = plan->CheckBackupInputs();
  if (refusal != RunPlan::Refusal::kNone) return Refuse(refusal);
  std::string clash;
  refusal = plan->CheckFileClashes(files_, settings, &clash);
  if (refusal == RunPlan::Refusal::kNone) return true;
  // The clash name is in the run's character set, and it is turned back into UTF-8 for the
  // message.
  return Refuse(refusal, charset.ToUtf8(clash));
}

// Always false, so callers can return its result directly.
bool FileJob::Refuse(RunPlan::Refusal refusal, const std::string& name) {
  msg_.Report(MsgKind::Error, planmessages::Text(refusal, "", name));
  return false;
}
