// What a run works on: the inputs with one output each, the dictionaries, whether the
// inputs are worked in place and whether they keep a backup, and what the naming of the
// outputs needs (the output folder, a prefix and a suffix around each input's base name,
// and whether the inputs' folder tree is recreated below the folder).
//
// Four sources fill a plan: the settings file for a single run (FromSettings), the batch
// list Multi/autoexec.lst (BatchList), the multi-file dialog's run button and the command
// line's jobs without a settings file (FileJob). Every check
// that a run's files must pass before the first pass, and the naming of the outputs, are
// here once; each source calls the checks in its own order and shows its own message for
// the Refusal it gets:
//
//   CheckLists         at least one input and one dictionary
//   SetOutput          the output folder given, without a forbidden character
//   CheckDictionaries  no dictionary named .cnt (.new) when the count list (new dictionary)
//                      is written
//   CheckBackupInputs  in place with backup, no input named .bak
//   FindCommonFolder   the deepest folder holding every input, when the tree is recreated
//   MakeOutNames       one output per input, no forbidden character in a generated name
//   CheckFileClashes   nothing the run writes (outputs, backups, count lists and new
//                      dictionaries) is a file it reads or another file it writes
//
// Names are in the run's character set. The plan takes them as given: the dialog hands in full
// paths, the batch list the names as the list file writes them.
#pragma once

#include <string>
#include <vector>

#include "app/DictList.h"
#include "app/OutputNaming.h"

class CIni;
class FileSystem;

class RunPlan {
 public:
  /// An empty plan whose names are CP932.
  RunPlan() = default;
  /// An empty plan whose names are of names, which must outlive the plan.
  explicit RunPlan(const Charset& names) : names_(&names) {}

  /// Why a plan cannot run.
  enum class Refusal {
    kNone,
    kNoInput,              // no input file
    kNoDictionary,         // no dictionary file
    kNoOutputFolder,       // separate outputs, and no output folder
    kForbiddenInFolder,    // the output folder holds one of , ; * ? " < > |
    kCountListDictionary,  // COUNTLIST on, and a dictionary is named .cnt
    kNewDictionary,        // NOZERO_DICTOUT on too, and a dictionary is named .new
    kBackupInput,          // in place with backup, and an input is named .bak
    kForbiddenInName,      // a generated output name holds a character names must not hold
    kOutputIsRead,         // an output or a backup is another input or a dictionary
    kSharedOutput,         // two outputs or backups are one file
    kCountListIsRunFile,   // a count list or new dictionary is an input, output or dictionary
    kSharedCountList,      // two dictionaries' count lists (or new dictionaries) are one file
  };

  /// The names' character set.
  const Charset& Names() const { return *names_; }

  /// The plan of a single run: the settings' IN into OUT with DICT, in place when they name
  /// one file, keeping a backup as IFSAME says. Its checks were made by the settings file.
  static RunPlan FromSettings(const CIni& settings);

  /// The inputs, in processing order.
  void SetInputs(std::vector<std::string> inputs);
  /// The dictionaries, all loaded into the one engine, in this order.
  void SetDictionaries(const std::vector<std::string>& names);
  /// In place: every input is overwritten, keeping a backup unless no_backup. Otherwise the
  /// outputs are separate, and an input that happens to be its own output keeps a backup
  /// as the settings' IFSAME says (settings_keep_backup).
  void ChooseInPlace(bool in_place, bool no_backup, bool settings_keep_backup);
  /// The output folder and the naming. In place the folder is ignored (made empty) and not
  /// checked. Otherwise an empty folder is kNoOutputFolder and one holding a forbidden
  /// character kForbiddenInFolder; a '/' is appended unless it ends with one.
  /// REQUIRES: ChooseInPlace was called.
  Refusal SetOutput(const std::string& folder, std::string prefix, std::string suffix, bool reorg);

  /// One output per input, as given (the command line's -o, or the standard output).
  void SetOutputs(std::vector<std::string> outputs);
  /// One output per input below folder, under the input's own name: in the input's folder
  /// relative to the deepest folder that holds every input (so names never collide).
  /// REQUIRES: the inputs are full names.
  void KeepNamesBelow(const std::string& folder);

  /// kNoInput, then kNoDictionary.
  Refusal CheckLists() const;
  /// The first dictionary, in order, that the count list's switches refuse.
  Refusal CheckDictionaries(const CIni& settings) const;
  /// In place with backup: the first input, in order, whose full name is a .bak name.
  Refusal CheckBackupInputs() const;
  /// While the tree is recreated: the deepest folder holding every input. When there is
  /// none, the tree is not recreated for this run, without a refusal.
  void FindCommonFolder();
  /// One output per input, in order: in place the inputs themselves, otherwise by the
  /// naming (OutputNaming). kForbiddenInName when a generated name holds a forbidden
  /// character.
  /// REQUIRES: SetOutput and, with the tree recreated, FindCommonFolder were called.
  Refusal MakeOutNames();
  /// The files the run writes against those it reads and against each other, by the
  /// same-file rule (FileClaims): each output (and, when the pass keeps one, the backup of
  /// an input worked in place) in order, then with COUNTLIST each dictionary's count list
  /// (and with NOZERO_DICTOUT its new dictionary) in order. An output may be its own
  /// input. The standard output (stdstreams::kOutputName) may be the output of several
  /// inputs, one after another, but no input's file. The first clash is refused,
  /// *clash_name set to the written file's name.
  /// REQUIRES: MakeOutNames succeeded (or the plan came from the settings).
  Refusal CheckFileClashes(FileSystem& files, const CIni& settings, std::string* clash_name) const;

  const std::vector<std::string>& Inputs() const { return inputs_; }
  /// One per input once MakeOutNames succeeded.
  const std::vector<std::string>& Outputs() const { return outputs_; }
  /// The engine keeps each dictionary's first entry in the list while it loads them.
  DictList& Dictionaries() { return dictionaries_; }
  const DictList& Dictionaries() const { return dictionaries_; }
  bool InPlace() const { return in_place_; }
  bool KeepBackup() const { return keep_backup_; }
  const OutputNaming& Naming() const { return naming_; }

 private:
  const Charset* names_ = &Charset::Cp932();
  std::vector<std::string> inputs_;
  std::vector<std::string> outputs_;
  DictList dictionaries_;
  bool in_place_ = false;
  bool keep_backup_ = true;
  OutputNaming naming_;
};
