// Tested through the three engines (CMem_test.cpp, CMem2_test.cpp, CMem3_test.cpp,
// Engine_test.cpp).
#include "engines/EngineBase.h"

#include "fileio/LineSink.h"
#include "fileio/LineSource.h"
#include "memory/CMBase.h"
#include "settings/CIni.h"

EngineBase::EngineBase(const CIni& settings, CMsg* msg, LineProgress* progress)
    : ini_(settings), msg_(msg), progress_(progress), errors_(msg) {}

EngineBase::~EngineBase() = default;

bool EngineBase::LoadDictionary(LineSource& dictionary, std::uint64_t size, DictionaryRole role) {
  return DictionaryLoader(dictionary, ini_, *this).Load(size, role);
}

bool EngineBase::FinishDictionaries() {
  // The stores exist after any dictionary; without one they are made empty here.
  return Prepare(0, static_cast<std::uint32_t>(ini_.DictEntries)) && ShrinkIndexes();
}

bool EngineBase::CreateBags(std::uint64_t bag_size) {
  if (!CreateStore(Bag1, "Bag1", bag_size) || !CreateStore(Bag2, "Bag2", bag_size)) return false;
  Bag1->SetCharset(ini_.charset());
  Bag2->SetCharset(ini_.charset());
  return true;
}

bool EngineBase::FitIndex(CMBase& index, std::uint64_t record_bytes) {
  if (record_bytes < index.BlockSize && !index.Reallocate(record_bytes)) {
    Report(EngineError::kIndexNotFitted);
    return false;
  }
  return true;
}

void EngineBase::RaiseBagGrowth(std::uint64_t file_size) {
  const std::uint64_t growth = BagGrowth(file_size);
  if (Bag1->GetGrowthStep() < growth) {
    Bag1->RaiseGrowthStep(growth);
    Bag2->RaiseGrowthStep(growth);
  }
}

bool EngineBase::FinishLine(const LineSource& input, LineSink& out, bool has_text) const {
  if (input.LineUnterminated()) {
    out.EndLine();
    return true;
  }
  if (has_text || !ini_.CutEmptyLine) return out.WriteLineEnd(ini_.InLineEnd);
  return true;
}

void EngineBase::Report(EngineError error, const ErrorDetail& detail) const {
  errors_.Report(error, detail);
}
