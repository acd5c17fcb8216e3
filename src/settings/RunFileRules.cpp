// Tested by RunFileRules_test.cpp.
#include "settings/RunFileRules.h"

#include "platform/Path.h"
#include "settings/CIni.h"

RunFileRules::Dictionary RunFileRules::CheckDictionary(const std::string& name,
                                                       const CIni& settings) {
  // Without CountList no name is refused, not even a .new one under NoZeroDictOut: the new
  // dictionary is checked only together with the count list.
  if (!settings.CountList) return Dictionary::kAllowed;
  // The extension keeps its leading dot, which the compared words .CNT and .NEW include.
  const std::string ext = path::Extension(name);
  if (path::IsAsciiWord(ext, ".CNT")) return Dictionary::kCountListName;
  if (settings.NoZeroDictOut && path::IsAsciiWord(ext, ".NEW")) return Dictionary::kNewName;
  return Dictionary::kAllowed;
}

bool RunFileRules::IsBackupName(const std::string& name) {
  return path::IsAsciiWord(path::Extension(name), ".BAK");
}

std::string RunFileRules::BackupName(const std::string& input) {
  return path::ChangeExtension(input, ".bak");
}

std::string RunFileRules::CountListName(const std::string& dictionary) {
  return path::ChangeExtension(dictionary, ".cnt");
}

// This is the name CheckDictionary keeps the dictionary itself from having, so the two files never
// coincide.
std::string RunFileRules::NewDictionaryName(const std::string& dictionary) {
  return path::ChangeExtension(dictionary, ".new");
}
