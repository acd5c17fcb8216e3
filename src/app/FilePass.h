// The file pass: one input file replaced into one output file, line by line through the
// run's one engine. Empty lines and comment lines (IN_CMNT) are written by the pass itself;
// every other line goes to the engine.
//
// In place, the output goes to "_tmp<pid>.txt" in the input's folder, which must be a new
// file; when the pass succeeded it takes the input's place through "_org<pid>.txt" (the
// exchange), and the former input becomes the input's name with ".bak" or is deleted.
// Renames never replace an existing file. A pass that fails in place, in the exchange too,
// leaves the input as it was and no temporary output.
#pragma once

#include <cstdint>
#include <string>

class CFileIn;
class CFileOut;
class CIni;
class CMsg;
class DictionaryFiles;
class Engine;
class FileSystem;
class ProgressRule;

/// The files of one pass.
struct PassFiles {
  std::string InPath;   // CP932 full path
  std::string OutPath;  // ignored in place, where the temporary output is written instead
  bool InPlace = false;
  bool KeepBackup = false;  // in place: the former input survives as the .bak file
};

class FilePass {
 public:
  /// None of the arguments is owned; all must outlive the pass. The reader and the writer
  /// serve every pass of the run; the first pass loads the dictionaries into the engine.
  /// The output folder and the exchange go through files.
  FilePass(FileSystem& files, const CIni& settings, CFileIn& in, CFileOut& out, CMsg& msg,
           ProgressRule& progress, Engine& engine, DictionaryFiles& dictionaries);
  FilePass(const FilePass&) = delete;
  FilePass& operator=(const FilePass&) = delete;

  /// Replaces files.InPath into its output; the first pass of the object also loads the
  /// engine's dictionaries. True when the output was written completely and, in place, the
  /// exchange finished. False ends the run; every message has been shown (an abort and a
  /// declined question show none of their own).
  bool Run(const PassFiles& files);

  /// The input's folder with '/' at its end, where the in-place files go.
  static std::string InFolderOf(const std::string& in_path);
  /// The temporary output of an in-place pass: InFolderOf(in_path) + "_tmp<pid>.txt".
  static std::string TempOutputName(const std::string& in_path);

 private:
  /// Every line of the input, until its end (true) or a failure.
  bool RunLines();
  /// The temporary output takes the input's place; the input becomes the backup or goes.
  bool ExchangeFiles(const PassFiles& files, const std::string& temp_path);

  FileSystem& files_;
  const CIni& settings_;
  CFileIn& in_;
  CFileOut& out_;
  CMsg& msg_;
  ProgressRule& progress_;
  Engine& engine_;
  DictionaryFiles& dictionaries_;
  bool first_pass_ = true;
};
