// The batch list Multi/autoexec.lst: a multi-file run without the dialog. Its inputs, its
// dictionaries and the naming of its outputs come from the list file (ListFile) and fill
// the run's plan exactly as the dialog's run button does, with the plan's checks in the
// batch list's own order and its own "[autoexec.lst] ..." messages.
//
// Before the first pass, the files the run would write are checked against the files it
// reads and against each other (RunPlan::CheckFileClashes): a listed input that another
// input's output would replace, one file listed twice in place, two dictionaries with one
// count list are refused with a message naming the file.
//
// The names are taken as the list gives them (an index whose key is missing stands for an
// empty name, which fails when its pass cannot open it); FOLDER, PREFIX and SUFFIX are
// taken as read. With IN_OUT every input is overwritten in place, keeping a .bak backup
// unless NOBACKUP; otherwise the outputs go to FOLDER, and an input that happens to be its
// own output keeps a backup as IFSAME says.
#pragma once

#include <string>

#include "app/ListFile.h"
#include "app/RunPlan.h"

class CIni;
class CMsg;
class FileSystem;

class BatchList {
 public:
  /// Neither settings nor msg is owned; both must outlive the object.
  BatchList(FileSystem& files, const CIni& settings, CMsg& msg);

  /// Reads the list at path (run's character set) into *plan and checks it; true when the plan is
  /// complete, false after one message (shown through the reporter, so ERROR=OFF hides it).
  bool LoadBatchList(const std::string& path, RunPlan* plan);

 private:
  // The steps of LoadBatchList, in this order; each shows its message before false.
  bool ReadBatchList(const std::string& path, RunPlan* plan);
  /// The lists, the dictionaries' names, and the output folder.
  bool CheckBatchList(RunPlan* plan);
  /// The inputs' .bak names in place with backup, then the common folder.
  bool FindCommonFolder(RunPlan* plan);
  bool MakeOutNames(RunPlan* plan);
  /// Nothing the run writes may overwrite a file it reads or has written.
  bool CheckFileClashes(const RunPlan& plan);
  void Report(const char* message);
  void Report(RunPlan::Refusal refusal);

  FileSystem& files_;
  const CIni& settings_;
  CMsg& msg_;
  ListFile::Output output_;
};
