// The file pass: one input file replaced into one output file, line by line through the
// run's one engine. Empty lines and comment lines (IN_CMNT) are written by the pass itself;
// every other line goes to the engine.
//
// In place, the output goes to "_tmp<pid>.txt" in the input's folder, which must be a new
// file; when the pass succeeded it takes the input's place (the exchange): the two names
// swap in one step, and the former text, now under the temporary name, becomes the input's
// name with ".bak" or is deleted. A file system that cannot swap two names gets three
// renames instead, through "_org<pid>.txt"; those never replace an existing file. A pass
// that fails in place, in the exchange too, leaves the input as it was and no temporary
// output; so does memory that runs short anywhere in the pass, which is said with the line
// being processed.
//
// A kill (SIGKILL) can leave: before the exchange, the input as it was and the
// partial "_tmp<pid>.txt"; after the swap, the result under the input's name and the former
// text in "_tmp<pid>.txt" (the backup not made yet). Without the swap, a kill between the
// first two renames leaves no file under the input's name: the former text is in
// "_org<pid>.txt" and the result in "_tmp<pid>.txt".
//
// In place works on the file itself: an input that is a symlink is followed to the file it
// leads to, whose folder gets the temporary output and the backup, and the link stays a
// link. Only a regular file can be worked in place. The input is held exclusively from its
// open to the end of the exchange (and the result from before it takes the input's name),
// so a second run on the same file meanwhile fails with the sharing message.
//
// Locks do not stop every program: an input truncated, rewritten or replaced during the pass
// (its name no longer leads to the same file with the size and modification time it had at
// the start) fails the pass with a message, before any exchange.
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
struct FileStat;
class ProgressRule;

/// The files of one pass.
struct PassFiles {
  std::string InPath;   // full path in the run's character set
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
  bool Run(const PassFiles& pass_files);

  /// The input's folder with '/' at its end, where the in-place files go.
  static std::string InFolderOf(const std::string& in_path);
  /// The temporary output of an in-place pass: InFolderOf(in_path) + "_tmp<pid>.txt".
  static std::string TempOutputName(const std::string& in_path);

 private:
  class Cleanup;
  struct LinesShortage;

  /// Run, where memory that runs short throws std::bad_alloc (LinesShortage while the
  /// lines are replaced).
  bool RunPass(const PassFiles& pass_files);
  /// Opens the input: in place held exclusively until the exchange is over, so that no
  /// other run can work on it too.
  bool OpenInput(const PassFiles& files);
  /// Creates the output's folder and its missing parents; false after the message.
  bool MakeOutputFolder(const std::string& out_path);
  /// Opens the output; in place it must be a new file, which cleanup then deletes if the
  /// pass fails.
  bool OpenOutput(const PassFiles& files, const std::string& out_path, Cleanup& cleanup);
  /// Every line of the input, until its end (true) or a failure.
  bool RunLines();
  /// Writes the completed lines and closes the output; in place they are made durable
  /// first. False after a refused write or a failing close.
  bool CloseOutput(const PassFiles& files);
  /// The temporary output takes the input's place; the input becomes the backup or goes.
  bool ExchangeFiles(const PassFiles& files, const std::string& temp_path, Cleanup& cleanup);
  /// ExchangeFiles for a file system that cannot swap two names in one step.
  bool ExchangeByRenames(const PassFiles& files, const std::string& temp_path);
  /// Shows why the exchange failed (memory ran short, or a step failed or was not undone);
  /// false.
  bool ExchangeFailed(bool memory, bool undone);
  /// The former text takes the backup's name, replacing an older backup in one step.
  bool ReplaceBackup(const std::string& former, const std::string& backup);
  /// True when the name still leads to the input as it was at the start: the same file,
  /// size and modification time.
  bool SameAsAtStart(const std::string& in_path, const FileStat& start);
  /// Shows that the input changed during the pass; false.
  bool InputChanged();
  /// In place: the file a symlinked input leads to.
  PassFiles InPlaceTarget(const PassFiles& files);
  /// In place: false after a message when the input exists but is no regular file.
  bool IsReplaceable(const std::string& in_path);
  /// The exchange with the result held; then the input is closed (and released). A result
  /// that cannot be held fails the pass with the writer's kCannotOpen message, and goes.
  bool ExchangeHeld(const PassFiles& files, const std::string& temp_path, Cleanup& cleanup);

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
