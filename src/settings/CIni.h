// The settings reader: reads Xamo.ini (or the file named on the command line), checks
// every value and keeps the result as the Settings every part reads. It holds the settings
// only; which files each pass of a run works on is the run's plan (RunPlan, FilePass).
//
// Load stops at the first failing check with exactly one error message through the
// reporter and returns false; each field is set as soon as its key is read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Charset.h"
#include "platform/FileSystem.h"
#include "platform/ProfileFile.h"
#include "settings/LineEnd.h"

class CMsg;

/// How IN_CMNT applies to input lines.
enum InCommentKindValue : int { SkipMarked = 0, NoMarker = 1, OnlyMarked = 2 };

/// The messages of the settings file, numbered by their codes. The message's text argument
/// is named where one is used.
enum class IniError {
  kCannotOpen = 1,           // the settings path: the file cannot be opened
  kCannotRead = 2,           // the settings path: the file cannot be read
  kBadLineEnd = 3,           // the key ("IN_LF=", "DICT_LF="): not one of the line ends
  kMarkerTooLong = 4,        // DICT_CMNT or IN_CMNT longer than 3 bytes
  kDelimiterNotOneByte = 5,  // DICT_DLMT not exactly one byte
  kRequired = 7,             // the key ("IN=", "DICT=", "OUT="): missing or empty
  kCountListDictionary = 8,  // COUNTLIST with a dictionary named .cnt
  kNewDictionary = 9,        // NOZERO_DICTOUT with a dictionary named .new
  kBackupInput = 10,         // in place with backup, and the input is named .bak
  kBackslashDelimiter = 11,  // DICT_DLMT is the backslash
  kBadBufferSize = 12,       // INBUF or OUTBUF not a positive number in range
  kBadShowCount = 13,        // SHOWCOUNT below -1 or out of range
  kBadDictEntry = 14,        // DICT_ENTRY not positive
  // A single run's file clash; the text is the file that would be overwritten.
  kOutputClash = 15,     // OUT, or the in-place backup, is DICT
  kCountListClash = 16,  // the count list or new dictionary is IN, OUT or DICT
  kBadCharset = 17,      // CHARSET names no known character set
};

class CIni {
 public:
  /// The reporter is not owned; null drops every message. The settings file is read, and
  /// names are compared, through files (with the names of CHARSET's set once it is read).
  explicit CIni(CMsg* msg, FileSystem& files = FileSystem::Default(Charset::Cp932()));
  virtual ~CIni() = default;

  /// Reads and checks the settings file (a name of the file system's character set;
  /// CHARSET then makes its set the run's). False after the error was shown; the fields
  /// read before the failing check keep their new values. A file that cannot be read at
  /// all is IniError::kCannotOpen.
  bool Load(const std::string& ini_path);
  /// Load without a settings file: every key has its default or its override, checked by
  /// the same rules with the same messages.
  bool LoadDefaults();
  /// Keys given for this run over the settings file's (command-line options), in order (for
  /// one key the last counts); their values are UTF-8 and are read in the settings'
  /// CHARSET. With output_is_input, OUT reads as whatever IN reads (work in place). The
  /// file itself is never changed.
  void SetOverrides(std::vector<ProfileFile::Override> overrides, bool output_is_input);
  /// Shows the message of code with its text (run's character set) through the reporter.
  void ReportIniError(IniError code, const std::string& text);

  /// Largest INBUF, OUTBUF and SHOWCOUNT accepted: the value times 1024 must fit in 32
  /// bits unsigned. A larger value is refused like a non-positive one (kBadBufferSize or
  /// kBadShowCount).
  static constexpr std::int32_t kMaxKB = 4194303;

  /// The character set of everything the run reads and writes ([Format] CHARSET, read
  /// before any path is used); CP932 when the key is absent or empty.
  const Charset& charset() const { return *charset_; }
  /// Sets the character set without a settings file (as a loaded CHARSET would): the
  /// file system takes names of it from now on.
  void SetCharset(const Charset& charset);
  /// The file system the settings are read through, taking names of charset().
  FileSystem& Files() const { return *files_; }

  // The Settings. Paths are full paths in the run's character set: IN, DICT and OUT, the
  // single run's files.
  std::string InPath;
  std::string DictPath;
  std::string OutPath;
  std::int32_t InBufKB = 4;
  std::int32_t OutBufKB = 4;
  std::int32_t DictEntries = 1000;
  std::int32_t Mode = 1;
  bool InPlace = false;    // OUT is IN (the same full path, or a symlink to IN's name)
  bool KeepBackup = true;  // IFSAME: a file worked in place keeps a .bak backup
  bool CountList = false;
  bool NoZeroDictOut = false;
  LineEnd InLineEnd = CRLF;
  LineEnd DictLineEnd = CRLF;
  char DictComment[3] = {'/', '/', 0};
  char DictDelimiter = ' ';
  char InComment[3] = {0, 0, 0};
  std::int32_t DictCommentLength = 2;
  std::int32_t InCommentLength = 0;
  bool NoDictComment = false;
  InCommentKindValue InCommentKind = NoMarker;
  bool DictAllowDelete = false;
  bool IgnoreCase = false;
  bool CutEmptyLine = false;
  bool ShowErrors = true;
  bool ShowEnd = true;
  bool ShowProgress = true;
  bool ShowCount = true;
  std::uint32_t ShowCountBytes = 2048;

 private:
  // The steps of Load, in their order. Each reads or checks its part, sets each field as
  // soon as its key is read, and shows its one message before returning false. Every
  // section is read from a fresh snapshot of the file, taken before its keys are read and
  // once more after them.
  /// Load's steps over a snapshot (Load, LoadDefaults).
  bool Read(ProfileFile& ini, const std::string& ini_path);
  /// The overrides as the file's values: in the run's character set, OUT as IN's value.
  void InstallOverrides(ProfileFile& ini) const;
  bool ReadCharset(ProfileFile& ini);
  bool ReadFileSection(ProfileFile& ini, const std::string& ini_path);
  /// IN, DICT and OUT must be given; each is made a full path.
  bool CheckRequiredPaths();
  /// The dictionary's name under COUNTLIST and NOZERO_DICTOUT, whether the output is the
  /// input (InPlace), and an in-place input's name when it keeps a backup.
  bool CheckRunFiles();
  /// Takes a fresh snapshot of the settings file for the next section. A file that can no
  /// longer be read is kCannotOpen: its sections must not silently read as empty.
  bool Reread(ProfileFile& ini, const std::string& ini_path);
  bool ReadFormatSection(ProfileFile& ini, const std::string& ini_path);
  bool ReadDictComment(const std::string& value);
  bool ReadDictDelimiter(const std::string& value);
  bool ReadInComment(const std::string& value);
  bool ReadMessageSection(ProfileFile& ini, const std::string& ini_path);

  CMsg* msg_;
  FileSystem* files_;
  std::vector<ProfileFile::Override> overrides_;
  bool output_is_input_ = false;
  const Charset* charset_ = &Charset::Cp932();
};
