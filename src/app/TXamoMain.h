// The run's context: start-up, the sequence of file passes, and the ending.
//
// FormCreate performs the whole run and returns the exit code (0 success, 1 otherwise).
// The main form owns the reporter, the settings reader, the readers, the writer, the one
// engine chosen by MODE and, in mode 3, the regular-expression wrapper; the progress
// window's rule (ProgressRule) and the file pass (FilePass) work with them.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/FilePass.h"
#include "app/ProgressRule.h"
#include "engines/DictList.h"

class CFileIn;
class CFileOut;
class CIni;
class CMem;
class CMem2;
class CMem3;
class CMsg;
class TRegExp;
class Ui;

class TXamoMain : private PassEngine {
 public:
  /// ui is not owned and must outlive the form. args are the command-line arguments
  /// after the program name (UTF-8).
  TXamoMain(Ui& ui, std::vector<std::string> args);
  ~TXamoMain() override;
  TXamoMain(const TXamoMain&) = delete;
  TXamoMain& operator=(const TXamoMain&) = delete;

  /// The whole run; returns the exit code, also kept in Tag.
  int FormCreate();
  /// Releases the run's objects in the order reporter, settings reader, readers, writer,
  /// engine, wrapper.
  void FormDestroy();
  /// The abort button: requests the abort and hides the progress window.
  void Button1Click();
  /// Creates and sets up the regular-expression wrapper for mode 3.
  bool CreateRegExp();
  /// Fills the run lists from Multi/autoexec.lst; false after a message.
  bool LoadBatchList();

  int Tag = 0;

  std::unique_ptr<CFileIn> InReader;
  std::unique_ptr<CFileIn> DictReader;
  std::unique_ptr<CFileOut> OutWriter;
  std::unique_ptr<CMem> Engine1;
  std::unique_ptr<CMem2> Engine2;
  std::unique_ptr<CMem3> Engine3;
  std::string MessageText;
  bool BatchMode = false;
  std::string BatchListPath;
  std::string OutFolder;
  std::string OutPrefix;
  std::string OutSuffix;
  std::string CommonFolder;
  bool Reorg = false;
  bool InOut = false;
  bool NoBackup = false;
  std::unique_ptr<TRegExp> RegExpWrapper;
  std::unique_ptr<CMsg> Msg;
  std::unique_ptr<CIni> Ini;
  std::string IniPath;
  std::unique_ptr<std::vector<std::string>> InFiles;
  std::unique_ptr<std::vector<std::string>> OutFiles;
  std::unique_ptr<DictList> DictFiles;
  bool MultiMode = false;
  bool MultiInPlace = false;
  bool MultiKeepBackup = false;

 private:
  bool CreateEngine();
  bool LoadEngineDictionaries();
  bool WriteEngineCountList();
  bool RunPasses();
  void Ending(int code, std::chrono::steady_clock::time_point start);
  // The steps of LoadBatchList (BatchList.cpp); each shows its message before false.
  bool ReadBatchList();
  bool CheckBatchList();
  bool FindCommonFolder();
  bool MakeOutNames();
  bool ReplaceEngineLine(bool input_grew);
  // PassEngine: the file pass reaches the one engine through these.
  bool LoadDictionaries() override { return LoadEngineDictionaries(); }
  bool ReplaceLine(bool input_grew) override { return ReplaceEngineLine(input_grew); }

  Ui& ui_;
  std::vector<std::string> args_;
  std::unique_ptr<ProgressRule> progress_;
  std::unique_ptr<FilePass> pass_;
};
