// Tested by DictionaryFiles_test.cpp and the end-to-end suites.
#include "app/DictionaryFiles.h"

#include "engines/Engine.h"
#include "fileio/CFileIn.h"
#include "settings/CIni.h"

const std::string& DictionaryFiles::LastOpened() const { return reader_.FileName; }

bool DictionaryFiles::LoadInto(Engine& engine) {
  if (list_ == nullptr) {
    return LoadOne(engine, settings_.DictPath, DictionaryRole::kOnly) &&
           engine.FinishDictionaries();
  }
  for (std::size_t i = 0; i < list_->size(); ++i) {
    DictFile& file = (*list_)[i];
    if (const auto loaded = engine.LoadedEntries()) file.FirstEntry = *loaded;
    const DictionaryRole role =
        i == 0 ? DictionaryRole::kFirstOfList : DictionaryRole::kLaterOfList;
    if (!LoadOne(engine, file.Name, role)) return false;
  }
  return engine.FinishDictionaries();
}

bool DictionaryFiles::LoadOne(Engine& engine, const std::string& name, DictionaryRole role) {
  if (before_open_) before_open_(name);
  if (!reader_.Open(name)) return false;
  const bool ok = engine.LoadDictionary(reader_, reader_.FileSize, role);
  reader_.Close();
  return ok;
}
