// Tested through the three engines (CMem_test.cpp, CMem2_test.cpp, CMem3_test.cpp,
// Engine_test.cpp).
#include "engines/EngineBase.h"

#include "fileio/LineSink.h"
#include "memory/CMBase.h"

EngineBase::EngineBase(const EngineOptions& options, CMsg* msg, LineProgress* progress)
    : options_(options),
      charset_(*options_.charset),
      msg_(msg),
      progress_(progress),
      errors_(msg, *options_.charset) {}

EngineBase::~EngineBase() = default;

bool EngineBase::LoadDictionary(LineSource& dictionary, std::uint64_t size, DictionaryRole role) {
  // A loader is made for each dictionary with the engine as its DictionaryTarget; it keeps no
  // state between dictionaries.
  return DictionaryLoader(dictionary, options_, *this).Load(size, role);
}

bool EngineBase::FinishDictionaries() {
  // The stores exist after any dictionary; without one they are made empty here.
  return Prepare(0, options_.dictionary.entries) && ShrinkIndexes();
}

void EngineBase::SetLineEnds(LineEnd input, LineEnd dictionary) {
  // Only the engine's own copy of the options changes; later loads read options_ through the
  // loader, and FinishLine uses the new input line end.
  options_.line_end = input;
  options_.dictionary.line_end = dictionary;
}

bool EngineBase::CreateBags(std::uint64_t bag_size) {
  // Bag1 is made before Bag2. When Bag2 fails, Bag1 stays, and CreateStore skips it on a later
  // Prepare; the charset is set only once both exist.
  if (!CreateStore(Bag1, "Bag1", bag_size) || !CreateStore(Bag2, "Bag2", bag_size)) return false;
  Bag1->SetCharset(charset_);
  Bag2->SetCharset(charset_);
  return true;
}

bool EngineBase::FitIndex(CMBase& index, std::uint64_t record_bytes) {
  // Only shrinks: with BlockSize 4096 and 1000 record bytes the index is reallocated to 1000,
  // while a block of 800 is left alone.
  if (record_bytes < index.BlockSize && !index.Reallocate(record_bytes)) {
    Report(EngineError::kIndexNotFitted);
    return false;
  }
  return true;
}

void EngineBase::RaiseBagGrowth(std::uint64_t file_size) {
  const std::uint64_t growth = BagGrowth(file_size);
  // Only Bag1's step is compared and both are raised. With a step of 1000 and a 5000-byte file,
  // the default BagGrowth raises both to 5000.
  if (Bag1->GetGrowthStep() < growth) {
    Bag1->RaiseGrowthStep(growth);
    Bag2->RaiseGrowthStep(growth);
  }
}

bool EngineBase::FinishLine(const LineContext& context, LineSink& out, bool has_text) const {
  // The input's last line without a line end gets none either; CUT_EMPTYLINE does not matter here.
  if (context.unterminated) {
    out.EndLine();
    return true;
  }
  if (has_text || !options_.cut_empty_line) return out.WriteLineEnd(options_.line_end);
  return true;
}

void EngineBase::Report(EngineError error, const ErrorDetail& detail) const {
  errors_.Report(error, detail);
}
