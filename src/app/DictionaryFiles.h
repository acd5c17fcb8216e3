// The run's dictionaries as files: each one opened with the dictionary reader, read into
// the engine and closed, in order. A single run reads the settings' DICT; a multi-file
// run reads the plan's list and records in it where each dictionary's entries begin
// (FirstEntry), which the count list needs to give each dictionary its own lines.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "app/DictList.h"
#include "engines/Engine.h"

class CFileIn;
class CIni;

class DictionaryFiles {
 public:
  /// None of the objects is owned; all must outlive this one. list null: the settings'
  /// DictPath alone.
  DictionaryFiles(const CIni& settings, CFileIn& reader, DictList* list)
      : settings_(settings), reader_(reader), list_(list) {}

  /// Reads every dictionary into the engine, then lets it fit its indexes. False after a
  /// message (of the reader or the engine) or a declined question; the reader is closed.
  bool LoadInto(Engine& engine);

  /// Called with each dictionary's name right before it is opened (a job without a
  /// settings file takes each dictionary's own line end there).
  void SetBeforeOpen(std::function<void(const std::string& name)> before_open) {
    before_open_ = std::move(before_open);
  }

  /// The list of a multi-file run; null for a single run.
  const DictList* List() const { return list_; }
  /// The last dictionary opened, beside which a single run's count list goes.
  const std::string& LastOpened() const;

 private:
  bool LoadOne(Engine& engine, const std::string& name, DictionaryRole role);

  const CIni& settings_;
  CFileIn& reader_;
  DictList* list_;
  std::function<void(const std::string& name)> before_open_;
};
