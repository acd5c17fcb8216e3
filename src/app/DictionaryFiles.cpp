// Tested by DictionaryFiles_test.cpp and the end-to-end suites.
#include "app/DictionaryFiles.h"

#include <new>

#include "engines/Engine.h"
#include "fileio/CFileIn.h"
#include "settings/CIni.h"

// The reader keeps the name of the last file it opened, so after a single run this is the
// settings' DictPath, and after a list it is the last name whose open was tried.
const std::string& DictionaryFiles::LastOpened() const { return reader_.FileName; }

bool DictionaryFiles::LoadInto(Engine& engine) {
  if (list_ == nullptr) {
    return LoadOne(engine, settings_.DictPath, DictionaryRole::kOnly) &&
           engine.FinishDictionaries();
  }
  for (std::size_t i = 0; i < list_->size(); ++i) {
    DictFile& file = (*list_)[i];
    // Taken before the dictionary loads, so it counts the entries of the earlier dictionaries
    // only: the first gets the engine's count before any load, and after loads of 10 and 5 entries
    // the third gets 15.
    file.FirstEntry = engine.LoadedEntries();
    const DictionaryRole role =
        i == 0 ? DictionaryRole::kFirstOfList : DictionaryRole::kLaterOfList;
    // A failure stops the list at once, without FinishDictionaries; later names keep their former
    // FirstEntry.
    if (!LoadOne(engine, file.Name, role)) return false;
  }
  return engine.FinishDictionaries();
}

bool DictionaryFiles::LoadOne(Engine& engine, const std::string& name, DictionaryRole role) {
  // The hook runs even when the open then fails.
  if (before_open_) before_open_(name);
  if (!reader_.Open(name)) return false;
  bool ok = false;
  try {
    ok = engine.LoadDictionary(reader_, reader_.FileSize, role);
  } catch (const std::bad_alloc&) {
    reader_.Close();  // memory that ran short leaves no dictionary open either
    throw;
  }
  reader_.Close();
  return ok;
}
