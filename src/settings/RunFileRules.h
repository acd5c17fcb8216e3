// The rules that the settings impose on the names of a run's files. The same rules hold for
// a single run (checked while the settings file loads, CIni::Load) and for a multi-file run
// from the batch list or the dialog (checked by RunPlan); each caller shows its own message.
//
//   - With COUNTLIST=YES no dictionary may be named .cnt: its count list takes the
//     dictionary's name with .cnt. With NOZERO_DICTOUT=YES as well, none may be named .new:
//     the new dictionary takes the name with .new.
//   - In place with a backup no input may be named .bak: the backup takes the input's name
//     with .bak, which would be the input itself.
//
// The names of the files a run writes beside others are made here too, so that the checks
// against clobbering (RunPlan) and the writers agree on them: the backup beside an input,
// the count list and the new dictionary beside a dictionary.
//
// Extensions run from the last dot after the last '/' and are compared in upper case, so
// .cnt, .Cnt and .CNT are one extension. Names are of the run's character set.
#pragma once

#include <string>

class CIni;

class RunFileRules {
 public:
  enum class Dictionary {
    kAllowed,
    kCountListName,  // COUNTLIST on, and the dictionary is named .cnt
    kNewName,        // COUNTLIST and NOZERO_DICTOUT on, and the dictionary is named .new
  };

  /// Whether a dictionary may have this name under the settings' CountList and
  /// NoZeroDictOut. Without CountList every name is allowed.
  static Dictionary CheckDictionary(const std::string& name, const CIni& settings);
  /// True when the name's extension is .bak (any case): such an input cannot keep a backup.
  static bool IsBackupName(const std::string& name);

  /// The backup of an input worked in place: its name with .bak.
  static std::string BackupName(const std::string& input);
  /// The count list of a dictionary: its name with .cnt.
  static std::string CountListName(const std::string& dictionary);
  /// The new dictionary of a dictionary: its name with .new.
  static std::string NewDictionaryName(const std::string& dictionary);
};
