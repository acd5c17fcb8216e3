// A job without a settings file: the command line's dictionaries over its FILE operands,
// or over standard input, as one run over many files. Like the batch list, it fills the
// run's plan and checks it before anything is read or written; its messages are the batch
// list's without the "[autoexec.lst] " in front.
//
//   inputs   the FILE operands in order, "-" standing for standard input; with -r a folder
//            stands for every file below it (platform/FolderWalk.h: no hidden names, no
//            symlinks, --include and --exclude), in name order; a folder without -r, and
//            no input at all, are refused
//   outputs  -i: the inputs themselves (in place, keeping a .bak unless IFSAME=NOBACKUP,
//            which --no-backup sets); -o: that file (- is standard output); --output-dir:
//            the inputs' names below it; otherwise standard output, one input after another
//   checks   the dictionaries' names under COUNTLIST, .bak inputs in place, and every
//            clash of a file the run writes with one it reads or writes (RunPlan)
//
// The settings are the settings file's defaults, except CHARSET, UTF-8 unless an option
// says otherwise, and whatever the options set.
#pragma once

#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/RunPlan.h"

class CIni;
class CMsg;
class FileSystem;
class RunPlan;

class FileJob {
 public:
  /// Neither files nor msg is owned; both must outlive the object.
  FileJob(FileSystem& files, CMsg& msg) : files_(files), msg_(msg) {}

  /// The inputs that options name (UTF-8 names, as the operating system has them), folders
  /// walked with -r. False after a message (a folder without -r or one that cannot be
  /// read, no input at all).
  bool FindInputs(const commandline::Options& options, std::vector<std::string>* inputs);

  /// The keys the job sets over the defaults, for CIni::SetOverrides: CHARSET=UTF-8 first
  /// (an option may change it), the options' own keys, and IN, DICT and OUT of the first
  /// input (OUT standing for any output unless -o names it), so that the settings' checks
  /// see them. REQUIRES: inputs is not empty.
  static std::vector<ProfileFile::Override> Overrides(const commandline::Options& options,
                                                      const std::vector<std::string>& inputs);

  /// Fills *plan from options and inputs with settings loaded (names converted to the run's
  /// character set and made full) and checks it. False after a message.
  bool MakePlan(const commandline::Options& options, const std::vector<std::string>& inputs,
                const CIni& settings, RunPlan* plan);

 private:
  bool Refuse(RunPlan::Refusal refusal, const std::string& name = "");

  FileSystem& files_;
  CMsg& msg_;
};
