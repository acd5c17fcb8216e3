// Tested by RunPlan_test.cpp, OutputNaming_test.cpp and BatchList_test.cpp.
#include "app/RunPlan.h"

#include <utility>

#include "app/FileClaims.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/StandardStreams.h"
#include "settings/CIni.h"
#include "settings/RunFileRules.h"

// Builds a single-run plan from the settings' IN, OUT and DICT, one name each. The in-place and
// backup switches are copied as the settings hold them. The naming is left default, since the
// outputs are given directly and not generated.
RunPlan RunPlan::FromSettings(const CIni& settings) {
  RunPlan plan(settings.charset());
  plan.inputs_ = {settings.InPath};
  plan.outputs_ = {settings.OutPath};
  plan.SetDictionaries({settings.DictPath});
  plan.in_place_ = settings.InPlace;
  plan.keep_backup_ = settings.KeepBackup;
  return plan;
}

void RunPlan::SetInputs(std::vector<std::string> inputs) { inputs_ = std::move(inputs); }

void RunPlan::SetDictionaries(const std::vector<std::string>& names) {
  dictionaries_.clear();
  // Replaces any earlier list; each dictionary starts with 0 in its second field, and the engine
  // fills that entry while loading.
  for (const std::string& name : names) dictionaries_.push_back(DictFile{name, 0});
}

void RunPlan::ChooseInPlace(bool in_place, bool no_backup, bool settings_keep_backup) {
  in_place_ = in_place;
  // no_backup counts only in place. For example, ChooseInPlace(false, true, true) still keeps
  // backups, because an input that turns out to be its own output follows the settings.
  keep_backup_ = in_place ? !no_backup : settings_keep_backup;
}

RunPlan::Refusal RunPlan::SetOutput(const std::string& folder, std::string prefix,
                                    std::string suffix, bool reorg) {
  std::string out_folder;
  // In place the folder is neither checked nor kept: out_folder stays empty.
  if (!in_place_) {
    if (folder.empty()) return Refusal::kNoOutputFolder;
    if (OutputNaming::FolderHasForbiddenCharacter(folder, *names_)) {
      return Refusal::kForbiddenInFolder;
    }
    // For example, "out" becomes "out/", while "out/" stays as it is.
    out_folder = path::WithTrailingDelimiter(folder);
  }
  naming_ =
      OutputNaming(std::move(out_folder), std::move(prefix), std::move(suffix), reorg, *names_);
  return Refusal::kNone;
}

void RunPlan::SetOutputs(std::vector<std::string> outputs) { outputs_ = std::move(outputs); }

void RunPlan::KeepNamesBelow(const std::string& folder) {
  const std::string out_folder = path::WithTrailingDelimiter(folder);
  naming_ = OutputNaming(out_folder, "", "", true, *names_);
  // The naming is built with reorg set, and FindCommonFolder may clear it when the inputs share no
  // folder. In that case every output is folder plus the input's bare file name.
  naming_.FindCommonFolder(inputs_);
  const std::string& common = naming_.CommonFolder();
  outputs_.clear();
  for (const std::string& input : inputs_) {
    // The rfind at 0 is a prefix test. If CommonFolder() were "/a/", then "/a/b/x.txt" would map
    // to folder + "b/x.txt".
    const bool below = naming_.Reorg() && input.rfind(common, 0) == 0;
    outputs_.push_back(out_folder +
                       (below ? input.substr(common.size()) : path::FileNamePart(input)));
  }
}

RunPlan::Refusal RunPlan::CheckLists() const {
  // An empty input list is reported before an empty dictionary list.
  if (inputs_.empty()) return Refusal::kNoInput;
  if (dictionaries_.empty()) return Refusal::kNoDictionary;
  return Refusal::kNone;
}

RunPlan::Refusal RunPlan::CheckDictionaries(const CIni& settings) const {
  // The first refused dictionary, in list order, decides the result; kAllowed moves on to the next
  // one.
  for (const DictFile& dictionary : dictionaries_) {
    switch (RunFileRules::CheckDictionary(dictionary.Name, settings)) {
      case RunFileRules::Dictionary::kCountListName:
        return Refusal::kCountListDictionary;
      case RunFileRules::Dictionary::kNewName:
        return Refusal::kNewDictionary;
      case RunFileRules::Dictionary::kAllowed:
        break;
    }
  }
  return Refusal::kNone;
}

RunPlan::Refusal RunPlan::CheckBackupInputs() const {
  // Nothing is checked unless the plan is both in place and keeping backups.
  if (!in_place_ || !keep_backup_) return Refusal::kNone;
  for (const std::string& input : inputs_) {
    if (RunFileRules::IsBackupName(path::FullPath(input, *names_))) return Refusal::kBackupInput;
  }
  return Refusal::kNone;
}

void RunPlan::FindCommonFolder() { naming_.FindCommonFolder(inputs_); }

RunPlan::Refusal RunPlan::MakeOutNames() {
  if (in_place_) {
    // In place each output is a copy of its input's name, so nothing can be refused.
    outputs_ = inputs_;
    return Refusal::kNone;
  }
  return naming_.MakeOutNames(inputs_, &outputs_) ? Refusal::kNone : Refusal::kForbiddenInName;
}

RunPlan::Refusal RunPlan::CheckFileClashes(FileSystem& files, const CIni& settings,
                                           std::string* clash_name) const {
  using Use = FileClaims::Use;
  FileClaims claims(files);
  // The files read come first, so that every clash is found at the file that writes.
  for (std::size_t i = 0; i < inputs_.size(); ++i) claims.Claim(inputs_[i], Use::kInput, i);
  for (const DictFile& dictionary : dictionaries_) {
    claims.Claim(dictionary.Name, Use::kDictionary, FileClaims::kNoPair);
  }

  bool standard_output = false;
  // Only indices present in both lists are checked, so the loop stops at the shorter list.
  for (std::size_t i = 0; i < outputs_.size() && i < inputs_.size(); ++i) {
    // The standard output takes the outputs one after another. Redirected to a file, it
    // must be no file the run reads; a terminal or a pipe may be read and written at once.
    if (outputs_[i] == stdstreams::kOutputName) {
      // Only the first appearance of the standard output is claimed; later ones share it one after
      // another.
      if (standard_output) continue;
      standard_output = true;
      FileStat stat;
      // When the name cannot be stat'ed, or is not a regular file (a terminal or a pipe), it is
      // never claimed.
      if (!files.StatName(outputs_[i], &stat, nullptr) || stat.kind != FileStat::Kind::kFile)
        continue;
      if (claims.Claim(outputs_[i], Use::kOutput, FileClaims::kNoPair) == Use::kNone) continue;
      *clash_name = outputs_[i];
      return Refusal::kOutputIsRead;
    }
    // A pass works in place when its output is its input, and then keeps the backup the
    // plan asks for.
    std::vector<std::string> written = {outputs_[i]};
    // The per-pass in-place test repeats what RunPasses decides, so the backup is claimed exactly
    // when that pass will write one.
    const bool in_place = in_place_ || files.SameName(outputs_[i], inputs_[i]);
    // The backup of an input named .bak would be the input itself, holding the result.
    if (in_place && keep_backup_ &&
        RunFileRules::IsBackupName(path::FullPath(inputs_[i], *names_))) {
      *clash_name = inputs_[i];
      return Refusal::kBackupInput;
    }
    if (in_place && keep_backup_) written.push_back(RunFileRules::BackupName(inputs_[i]));
    for (const std::string& name : written) {
      // The index i pairs each written name with its own input, the one read file an output may
      // be.
      const Use clash = claims.Claim(name, Use::kOutput, i);
      if (clash == Use::kNone) continue;
      *clash_name = name;
      // A clash with another written output is kSharedOutput; a clash with an input or a
      // dictionary is kOutputIsRead.
      return clash == Use::kOutput ? Refusal::kSharedOutput : Refusal::kOutputIsRead;
    }
  }

  // Without COUNTLIST no count list or new dictionary is written, so nothing more is claimed.
  if (!settings.CountList) return Refusal::kNone;
  for (const DictFile& dictionary : dictionaries_) {
    std::vector<std::string> written = {RunFileRules::CountListName(dictionary.Name)};
    if (settings.NoZeroDictOut) written.push_back(RunFileRules::NewDictionaryName(dictionary.Name));
    for (const std::string& name : written) {
      const Use clash = claims.Claim(name, Use::kCountList, FileClaims::kNoPair);
      if (clash == Use::kNone) continue;
      *clash_name = name;
      // A clash with another dictionary's count list is kSharedCountList; a clash with any input,
      // output or dictionary is kCountListIsRunFile.
      return clash == Use::kCountList ? Refusal::kSharedCountList : Refusal::kCountListIsRunFile;
    }
  }
  return Refusal::kNone;
}
