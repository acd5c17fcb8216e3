// The run's context (the main form): start-up, one file pass per input of the run's plan,
// and the ending.
//
// FormCreate performs the whole run and returns the exit code (0 success, 1 otherwise):
// it finds and loads the settings file, lets the multi-file dialog or the batch list fill
// the plan when the folder Multi exists beside the program (otherwise the settings file
// does), creates the one engine that MODE chooses, runs the passes, writes the count list
// when asked, and shows the end message.
//
// The command line's options (app/CommandLine.h) change that road in two ways: over a
// settings file they override its keys (CIni::SetOverrides) and may give several
// dictionaries; a job without a settings file (FileJob) reads no settings file and no
// Multi folder, takes the settings' defaults and the options, fills the plan from its
// operands and reads each input and dictionary with its own line end unless an option
// sets one. A termination signal (platform/TerminationSignals.h) is an abort at every
// step: after the last pass it still stops the run before the count list.
//
// The main form owns the reporter, the settings reader, the readers, the writer and the
// engine; the progress window's rule (ProgressRule), the dictionaries (DictionaryFiles) and
// the file pass (FilePass) work with them. The fields keep the names these objects have
// everywhere (Msg, Ini, InReader ...).
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/DictionaryFiles.h"
#include "app/FilePass.h"
#include "app/ProgressRule.h"
#include "app/RunPlan.h"

class CFileIn;
class CFileOut;
class CIni;
class CMsg;
class Engine;
class FileSystem;
class GrowthQuestion;
class Ui;

class TXamoMain {
 public:
  /// ui and files are not owned and must outlive the form; every file of the run is read,
  /// written, renamed and deleted through files. args are the command-line arguments after
  /// the program name (UTF-8).
  TXamoMain(Ui& ui, FileSystem& files, std::vector<std::string> args);
  /// The run that the command line's options ask for.
  TXamoMain(Ui& ui, FileSystem& files, commandline::Options options);
  ~TXamoMain();
  TXamoMain(const TXamoMain&) = delete;
  TXamoMain& operator=(const TXamoMain&) = delete;

  /// The whole run; returns the exit code, also kept as Tag.
  int FormCreate();
  /// Releases the run's objects in the order reporter, settings reader, readers, writer,
  /// engine.
  void FormDestroy();
  /// The abort button: requests the abort and hides the progress window.
  void Button1Click();
  /// The exit code of the run, once FormCreate has returned.
  int Tag() const { return tag_; }

 private:
  /// The settings path from the argument (or the options' settings file) or the program's
  /// folder; false after the error of an argument that names no .ini file.
  bool FindSettingsPath(const std::string& settings_folder);
  /// Finds the settings path and the batch list again once the settings chose a character
  /// set other than the one the file system took names in.
  void FindNamesAgain();
  /// Start-up from the settings to the file pass; false stops the run (with exit code 1).
  /// *start moves on when the dialog was shown, so that its time is not counted.
  bool StartUp(const std::string& settings_folder, std::chrono::steady_clock::time_point* start);
  /// Start-up of a job without a settings file; false stops the run.
  bool StartFileJob();
  /// The options' dictionaries over a settings file's single run, when they are several;
  /// false after the message.
  bool UseOptionDictionaries();
  /// The readers, the writer, the engine, the dictionaries and the file pass of the plan,
  /// once the settings are final; false stops the run.
  bool CreateRun();
  /// The passes of the plan; the batch list fills it first.
  bool RunPasses();
  /// A single run's files against clobbering (RunPlan::CheckFileClashes), with the
  /// settings file's messages.
  bool CheckSingleRunFiles();
  /// The count list, the progress window, the end message; sets Tag.
  void Ending(int code, std::chrono::steady_clock::time_point start);
  /// The count list and the new dictionary beside the dictionaries; false after a message.
  bool WriteCountList();

  Ui& ui_;
  FileSystem* files_;  // names of the run's character set once the settings are read
  commandline::Options options_;
  bool each_input_line_end_ = false;       // IN_LF from each input (a job without settings)
  bool each_dictionary_line_end_ = false;  // DICT_LF from each dictionary
  int tag_ = 0;
  std::string ini_path_;
  std::string batch_list_path_;  // Multi/autoexec.lst when it exists, else empty
  RunPlan plan_;
  std::unique_ptr<ProgressRule> progress_;
  std::unique_ptr<DictionaryFiles> dictionaries_;
  std::unique_ptr<FilePass> pass_;
  std::unique_ptr<GrowthQuestion> growth_;  // asked before a buffer grows for a long line

  std::unique_ptr<CMsg> Msg;
  std::unique_ptr<CIni> Ini;
  std::unique_ptr<CFileIn> InReader;
  std::unique_ptr<CFileIn> DictReader;
  std::unique_ptr<CFileOut> OutWriter;
  std::unique_ptr<Engine> engine_;  // the one engine of the run's MODE
  bool MultiMode = false;           // the folder Multi exists beside the program
};
