// What the three engines share: the bags of find texts (Bag1) and replacement texts (Bag2),
// the creation of stores, the dictionary loading through DictionaryLoader, the line end
// after a replaced line, and the messages.
//
// An engine derives from EngineBase and supplies how it stores an entry and how it
// replaces a line:
//
//   class CMemN : public EngineBase {
//     bool Prepare(...) override {         // its stores, in its order, each once
//       return CreateStore(WIndex, "WIndex", entry_count) && CreateBags(bag_size);
//     }
//     bool StoreEntry(...) override;        // one entry of a dictionary line
//     bool ShrinkIndexes() override;        // after the last dictionary
//     bool ReplaceLine(...) override;       // ends with FinishLine
//     ... LoadedEntries, TakesEmptyLines, CountedEntries, CountedEntry
//   };
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "engines/DictionaryLoader.h"
#include "engines/Engine.h"
#include "engines/EngineErrors.h"
#include "engines/EngineOptions.h"
#include "engines/NewStore.h"
#include "memory/CBag.h"

class CMBase;
class CMsg;
class LineProgress;

/// The count-list view of a literal engine's record (Entry1, CountEntry): its find text in
/// finds, its replacement (when not empty) in replacements, its count.
template <class Record>
CountListEntry LiteralCountListEntry(const Record& e, const CBag& finds, const CBag* replacements) {
  CountListEntry entry;
  entry.Find = std::string_view(finds.TextAt(e.FindOffset), e.FindLength);
  if (e.ReplaceLength > 0 && replacements != nullptr) {
    entry.Replace = std::string_view(replacements->TextAt(e.ReplaceOffset), e.ReplaceLength);
  }
  entry.Count = e.Count;
  return entry;
}

class EngineBase : public Engine, protected DictionaryTarget {
 public:
  ~EngineBase() override;
  EngineBase(const EngineBase&) = delete;
  EngineBase& operator=(const EngineBase&) = delete;

  bool LoadDictionary(LineSource& dictionary, std::uint64_t size, DictionaryRole role) final;
  bool FinishDictionaries() final;
  void SetLineEnds(LineEnd input, LineEnd dictionary) final;
  /// Empty lines are the caller's, unless an engine says otherwise.
  bool TakesEmptyLines() const override { return false; }

  std::unique_ptr<CBag> Bag1;  // the find texts
  std::unique_ptr<CBag> Bag2;  // the replacement texts

 protected:
  /// Neither msg nor progress is owned; both must outlive the engine, as must
  /// options.growth. msg and progress may be null (no messages; no progress display).
  /// Creates no store yet.
  EngineBase(const EngineOptions& options, CMsg* msg, LineProgress* progress);

  /// Creates store from args unless it exists. False after kStoreNotCreated with name.
  template <class T, class... Args>
  bool CreateStore(std::unique_ptr<T>& store, const char* name, Args&&... args) {
    if (store) return true;
    store = NewStore<T>(std::forward<Args>(args)...);
    if (store) return true;
    Report(EngineError::kStoreNotCreated, ErrorDetail::Text(name));
    return false;
  }
  /// Bag1, then Bag2, of bag_size bytes each.
  bool CreateBags(std::uint64_t bag_size);
  /// Fits an index to the record_bytes its records take, when its block is larger. False
  /// after kIndexNotFitted.
  bool FitIndex(CMBase& index, std::uint64_t record_bytes);
  /// The bags' growth step for a later dictionary of file_size bytes.
  virtual std::uint64_t BagGrowth(std::uint64_t file_size) const { return file_size; }
  /// Ends a replaced line: no line end after the unterminated last line of the input; with
  /// CUT_EMPTYLINE none after a line that has no text; otherwise the input's line end.
  bool FinishLine(const LineContext& context, LineSink& out, bool has_text) const;

  // DictionaryTarget, in part.
  CBag& ReplacementBag() override { return *Bag2; }
  void RaiseBagGrowth(std::uint64_t file_size) override;
  void Report(EngineError error, const ErrorDetail& detail = {}) const override;

  EngineOptions options_;   // as made, but for the line ends (SetLineEnds)
  const Charset& charset_;  // options_.charset
  CMsg* msg_;
  LineProgress* progress_;

 private:
  EngineErrors errors_;
};
