// Tested by CMem3_test.cpp and the mode 3 end-to-end suite (Mode3_test.cpp).
#include "engines/CMem3.h"

#include <new>

#include "engines/CountListWriter.h"
#include "engines/LineProgress.h"
#include "engines/NewStore.h"
#include "fileio/CFileIn.h"
#include "fileio/CFileOut.h"
#include "platform/Cp932.h"
#include "regex/TRegExp.h"
#include "settings/CIni.h"

namespace {

constexpr int kOutOfMemory = 5;
constexpr int kTestFailed = 20;
constexpr int kReplaceFailed = 21;

}  // namespace

CMem3::CMem3(CFileIn& in, CFileIn& dict, CFileOut& out, TRegExp& reg_exp, CIni& ini, CMsg* msg,
             LineProgress* progress)
    : in_(in),
      dict_(dict),
      out_(out),
      reg_exp_(reg_exp),
      ini_(ini),
      msg_(msg),
      progress_(progress),
      errors_(3, in, dict, out, msg) {}

CMem3::~CMem3() {
  WIndex.reset();
  Bag1.reset();
  Bag2.reset();
}

void CMem3::ReportError(int code, const std::string& text) { errors_.Report(code, text); }

bool CMem3::Prepare(std::uint64_t bag_size, std::uint32_t entry_count) {
  if (!WIndex && !(WIndex = NewStore<CWIndex3>(entry_count))) {
    ReportError(1, "WIndex");
    return false;
  }
  if (!Bag1 && !(Bag1 = NewStore<CBag>(bag_size))) {
    ReportError(1, "Bag1");
    return false;
  }
  if (!Bag2 && !(Bag2 = NewStore<CBag>(bag_size))) {
    ReportError(1, "Bag2");
    return false;
  }
  return true;
}

bool CMem3::LoadDictionary() { return DictionaryLoader(dict_, ini_, *this).LoadDictionary(); }

bool CMem3::LoadDictionaries(DictList& dict_files) {
  return DictionaryLoader(dict_, ini_, *this).LoadDictionaries(dict_files);
}

void CMem3::RaiseBagGrowth(std::uint64_t file_size) {
  // The texts are stored as UTF-16: up to twice the bytes, hence half as much again.
  const std::uint64_t growth = file_size / 2 * 3;
  if (Bag1->GetGrowthStep() < growth) {
    Bag1->RaiseGrowthStep(growth);
    Bag2->RaiseGrowthStep(growth);
  }
}

std::optional<std::uint32_t> CMem3::LoadedEntries() const { return WIndex->RecordCount; }

bool CMem3::StoreEntry(const char* find, std::uint32_t find_length, const char* replace,
                       std::uint32_t replace_length) {
  Entry3 record;
  const char16_t* stored = Bag1->AddWide(find, find_length);
  if (stored == nullptr) {
    ReportError(3, "Bag1");
    return false;
  }
  record.PatternOffset = Bag1->OffsetOf(stored);
  const std::uint32_t pattern_length = (Bag1->Used - record.PatternOffset) / 2 - 1;
  std::uint32_t wide_replace_length = 0;
  if (replace_length > 0) {
    stored = Bag2->AddWide(replace, replace_length);
    if (stored == nullptr) {
      ReportError(3, "Bag2");
      return false;
    }
    record.ReplaceOffset = Bag2->OffsetOf(stored);
    wide_replace_length = (Bag2->Used - record.ReplaceOffset) / 2 - 1;
  } else {
    record.ReplaceEmpty = true;
  }

  try {
    pattern_lengths_.push_back(pattern_length);
    replace_lengths_.push_back(wide_replace_length);
  } catch (const std::bad_alloc&) {
    pattern_lengths_.resize(WIndex->RecordCount);
    replace_lengths_.resize(WIndex->RecordCount);
    ReportError(3, "WIndex");
    return false;
  }
  if (WIndex->AddEntry(&record) == nullptr) {
    pattern_lengths_.pop_back();
    replace_lengths_.pop_back();
    ReportError(3, "WIndex");
    return false;
  }
  return true;
}

bool CMem3::ShrinkIndexes() {
  const std::uint64_t bytes = std::uint64_t{WIndex->RecordCount} * sizeof(Entry3);
  if (bytes < WIndex->BlockSize && !WIndex->Reallocate(bytes)) {
    ReportError(6, std::string());
    return false;
  }
  return true;
}

std::u16string_view CMem3::PatternOf(std::uint32_t i) const {
  const Entry3& e = WIndex->Entries()[i];
  return {reinterpret_cast<const char16_t*>(Bag1->TextAt(e.PatternOffset)), pattern_lengths_[i]};
}

std::u16string_view CMem3::ReplacementOf(std::uint32_t i) const {
  const Entry3& e = WIndex->Entries()[i];
  if (e.ReplaceEmpty) return {};
  return {reinterpret_cast<const char16_t*>(Bag2->TextAt(e.ReplaceOffset)), replace_lengths_[i]};
}

bool CMem3::ReplaceLine() {
  const std::uint32_t entries = WIndex ? WIndex->RecordCount : 0;
  const bool counter =
      progress_ != nullptr && progress_->BeginLine(in_.LineLength, in_.LineCount, entries, false);
  bool ok = true;
  bool changed = false;
  // The line text lives only for this call, like the component's results.
  std::u16string line;
  try {
    line = cp932::ToUtf16(std::string_view(in_.LineStart, in_.LineLength));
  } catch (const std::bad_alloc&) {
    ReportError(kOutOfMemory, std::string());
    ok = false;
  }
  if (ok) ok = ApplyEntries(line, counter, &changed);
  if (ok) ok = WriteResult(line, changed);
  if (counter) progress_->EndLine(entries);
  return ok;
}

bool CMem3::ApplyEntries(std::u16string& line, bool show_counter, bool* changed) {
  const std::uint32_t n = WIndex ? WIndex->RecordCount : 0;
  std::u16string result;
  if (pattern_ids_.size() != n) {
    pattern_ids_.clear();
    try {
      for (std::uint32_t i = 0; i < n; ++i) pattern_ids_.push_back(reg_exp_.Intern(PatternOf(i)));
    } catch (const std::bad_alloc&) {
      pattern_ids_.clear();  // each entry then goes by its text below
    }
  }
  for (std::uint32_t i = 0; i < n; ++i) {
    if (show_counter && !progress_->ShowEntry(i)) return false;
    const std::u16string_view pattern = PatternOf(i);
    try {
      if (i < pattern_ids_.size() && pattern_ids_[i] != nullptr) {
        reg_exp_.SetPattern(pattern_ids_[i]);
      } else {
        reg_exp_.SetPattern(pattern);
      }
    } catch (const std::bad_alloc&) {
      return false;  // the pattern string could not be made: no message of its own
    }

    // The line is handed over as a view: an entry that does not match copies nothing.
    TRegExp::Result found;
    try {
      found = reg_exp_.Test(line);
    } catch (const std::bad_alloc&) {
      found = TRegExp::Result::kFailed;
    }
    if (found == TRegExp::Result::kFailed) {
      ReportError(kTestFailed, cp932::FromUtf16(pattern));
      return false;
    }
    if (found == TRegExp::Result::kNoMatch) continue;

    Entry3& entry = WIndex->Entries()[i];
    ++entry.Count;
    bool replaced;
    try {
      replaced = reg_exp_.Replace(line, ReplacementOf(i), &result);
    } catch (const std::bad_alloc&) {
      replaced = false;
    }
    if (!replaced) {
      ReportError(kReplaceFailed, cp932::FromUtf16(pattern));
      return false;
    }
    line.swap(result);
    *changed = true;
  }
  return true;
}

// A line that no entry replaced goes out as the bytes it came in with.
bool CMem3::WriteResult(const std::u16string& line, bool changed) {
  const char* text = in_.LineStart;
  std::size_t length = in_.LineLength;
  std::string output;
  if (changed) {
    try {
      output = cp932::FromUtf16(line);
    } catch (const std::bad_alloc&) {
      ReportError(kOutOfMemory, std::string());
      return false;
    }
    text = output.data();
    length = output.size();
  }
  if (!out_.Write(text, length)) return false;
  if (in_.LastLineUnterminated) {
    out_.EndLine();
  } else if (length > 0 || !ini_.CutEmptyLine) {
    if (!out_.WriteLineEnd(ini_.InLineEnd)) return false;
  }
  return true;
}

bool CMem3::WriteCountList(DictList* dict_files) {
  CBag no_texts(0);
  CBag& bag2 = Bag2 ? *Bag2 : no_texts;
  const std::uint32_t total = WIndex ? WIndex->RecordCount : 0;
  std::string find;
  std::string replace;
  CountListWriter writer(out_.Files(), ini_, msg_, bag2, [this](int code) { ReportError(code, {}); });
  return writer.Write(dict_files, dict_.FileName, total, [&](std::uint32_t i) {
    find = cp932::FromUtf16(PatternOf(i));
    replace = cp932::FromUtf16(ReplacementOf(i));
    return CountListEntry{find, replace, WIndex->Entries()[i].Count};
  });
}
