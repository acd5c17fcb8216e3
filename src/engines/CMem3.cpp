// Tested by CMem3_test.cpp and the mode 3 end-to-end suite (Mode3_test.cpp).
#include "engines/CMem3.h"

#include <new>

#include "engines/LineProgress.h"
#include "fileio/LineSink.h"
#include "platform/Charset.h"
#include "regex/RequiredLiteral.h"
#include "regex/TRegExp.h"

CMem3::CMem3(const EngineOptions& options, CMsg* msg, LineProgress* progress,
             std::unique_ptr<TRegExp> reg_exp)
    : EngineBase(options, msg, progress), reg_exp_(std::move(reg_exp)) {}

CMem3::~CMem3() = default;

bool CMem3::Prepare(std::uint64_t bag_size, std::uint32_t entry_count) {
  return CreateStore(WIndex, "WIndex", entry_count) && CreateBags(bag_size);
}

std::uint32_t CMem3::LoadedEntries() const { return WIndex ? WIndex->RecordCount : 0; }

std::uint32_t CMem3::CountedEntries() const { return WIndex ? WIndex->RecordCount : 0; }

CountListEntry CMem3::CountedEntry(std::uint32_t index) {
  counted_find_ = charset_.FromUtf16(PatternOf(index));
  counted_replace_ = charset_.FromUtf16(ReplacementOf(index));
  return CountListEntry{counted_find_, counted_replace_, WIndex->Entries()[index].Count};
}

bool CMem3::StoreEntry(const char* find, std::uint32_t find_length, const char* replace,
                       std::uint32_t replace_length) {
  Entry3 record;
  const char16_t* stored = Bag1->AddWide(find, find_length);
  if (stored == nullptr) {
    Report(EngineError::kStoreFull, ErrorDetail::Text("Bag1"));
    return false;
  }
  record.PatternOffset = Bag1->OffsetOf(stored);
  const std::uint32_t pattern_length = (Bag1->Used - record.PatternOffset) / 2 - 1;
  std::uint32_t wide_replace_length = 0;
  if (replace_length > 0) {
    stored = Bag2->AddWide(replace, replace_length);
    if (stored == nullptr) {
      Report(EngineError::kStoreFull, ErrorDetail::Text("Bag2"));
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
    Report(EngineError::kStoreFull, ErrorDetail::Text("WIndex"));
    return false;
  }
  if (WIndex->AddEntry(&record) == nullptr) {
    pattern_lengths_.pop_back();
    replace_lengths_.pop_back();
    Report(EngineError::kStoreFull, ErrorDetail::Text("WIndex"));
    return false;
  }
  return true;
}

bool CMem3::ShrinkIndexes() {
  return FitIndex(*WIndex, std::uint64_t{WIndex->RecordCount} * sizeof(Entry3));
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

bool CMem3::ReplaceLine(std::string_view text, const LineContext& context, LineSink& out) {
  const std::uint32_t entries = WIndex ? WIndex->RecordCount : 0;
  const bool counter =
      progress_ != nullptr && progress_->BeginLine(static_cast<std::uint32_t>(text.size()),
                                                   context.number, entries, LineWork::kSlowEntries);
  bool ok = true;
  bool changed = false;
  PrepareEntries();
  // The line text lives only for this call, like the component's results. A line that no
  // pattern can match is not converted: it goes out as it came.
  std::u16string line;
  if (prefilter_.StartLine(text)) {
    try {
      line = charset_.ToUtf16(text);
    } catch (const std::bad_alloc&) {
      Report(EngineError::kLineOutOfMemory, ErrorDetail::At(context));
      ok = false;
    }
  }
  if (ok) ok = ApplyEntries(context, line, counter, &changed);
  if (ok) ok = WriteResult(text, context, out, line, changed);
  if (counter) progress_->EndLine(entries);
  return ok;
}

bool CMem3::ApplyEntries(const LineContext& context, std::u16string& line, bool show_counter,
                         bool* changed) {
  const std::uint32_t n = WIndex ? WIndex->RecordCount : 0;
  std::u16string result;
  // The entries that may match the line, in order; with the counter shown, every entry.
  auto next = [&](std::uint32_t i) { return show_counter ? i : prefilter_.Next(i, line); };
  for (std::uint32_t i = next(0); i < n; i = next(i + 1)) {
    if (show_counter) {
      if (!progress_->ShowEntry(i)) return false;
      if (prefilter_.Next(i, line) != i) continue;
    }
    const std::u16string_view pattern = PatternOf(i);
    try {
      if (i < pattern_ids_.size() && pattern_ids_[i] == nullptr) {
        pattern_ids_[i] = reg_exp_->Intern(pattern);  // first use, or memory ran short
      }
      if (i < pattern_ids_.size() && pattern_ids_[i] != nullptr) {
        reg_exp_->SetPattern(pattern_ids_[i]);
      } else {
        reg_exp_->SetPattern(pattern);
      }
    } catch (const std::bad_alloc&) {
      return OutOfMemory(context);
    }

    // The line is handed over as a view: an entry that does not match copies nothing.
    // Memory that runs short is no failure of the pattern, and is said as such.
    TRegExp::Result found;
    try {
      found = reg_exp_->Test(line);
    } catch (const std::bad_alloc&) {
      return OutOfMemory(context);
    }
    if (found == TRegExp::Result::kFailed) {
      if (reg_exp_->LastFailure() == TRegExp::Failure::kMemory) return OutOfMemory(context);
      Report(EngineError::kPatternTestFailed, ErrorDetail::Text(charset_.FromUtf16(pattern)));
      return false;
    }
    if (found == TRegExp::Result::kNoMatch) continue;

    Entry3& entry = WIndex->Entries()[i];
    ++entry.Count;
    bool replaced;
    try {
      replaced = reg_exp_->Replace(line, ReplacementOf(i), &result);
    } catch (const std::bad_alloc&) {
      return OutOfMemory(context);
    }
    if (!replaced) {
      if (reg_exp_->LastFailure() == TRegExp::Failure::kMemory) return OutOfMemory(context);
      Report(EngineError::kPatternReplaceFailed,
             ErrorDetail::At(context, charset_.FromUtf16(pattern)));
      return false;
    }
    line.swap(result);
    *changed = true;
    prefilter_.Changed();
  }
  return true;
}

void CMem3::PrepareEntries() {
  const std::uint32_t n = WIndex ? WIndex->RecordCount : 0;
  if (prepared_entries_ == n) return;
  prepared_entries_ = n;
  pattern_ids_.clear();
  try {
    // A pattern that surely compiles is looked up at its first use: a large dictionary of
    // words costs a small input nothing for the words it never meets.
    for (std::uint32_t i = 0; i < n; ++i) {
      const std::u16string_view pattern = PatternOf(i);
      pattern_ids_.push_back(TRegExp::SurelyValid(pattern) ? nullptr : reg_exp_->Intern(pattern));
    }
  } catch (const std::bad_alloc&) {
    pattern_ids_.clear();  // each entry then goes by its text
  }
  try {
    std::vector<Mode3Prefilter::Entry> entries(n);
    for (std::uint32_t i = 0; i < n; ++i) {
      entries[i].pattern = PatternOf(i);
      entries[i].literal = regex::RequiredLiteral(PatternOf(i), reg_exp_->IgnoreCase());
      // An invalid pattern keeps failing at every line, as it would without a prefilter;
      // so is one whose lookup ran out of memory.
      entries[i].valid = TRegExp::SurelyValid(PatternOf(i)) ||
                         (i < pattern_ids_.size() && TRegExp::Valid(pattern_ids_[i]));
    }
    prefilter_.Build(entries, charset_, reg_exp_->IgnoreCase(), reg_exp_->Multiline());
  } catch (const std::bad_alloc&) {
    prefilter_ = Mode3Prefilter();  // every entry is then tried
  }
}

bool CMem3::OutOfMemory(const LineContext& context) {
  Report(EngineError::kLineOutOfMemory, ErrorDetail::At(context));
  return false;
}

// A line that no entry replaced goes out as the bytes it came in with.
bool CMem3::WriteResult(std::string_view input, const LineContext& context, LineSink& out,
                        const std::u16string& line, bool changed) {
  const char* text = input.data();
  std::size_t length = input.size();
  std::string output;
  if (changed) {
    try {
      output = charset_.FromUtf16(line);
    } catch (const std::bad_alloc&) {
      Report(EngineError::kLineOutOfMemory, ErrorDetail::At(context));
      return false;
    }
    text = output.data();
    length = output.size();
  }
  if (!out.Write(text, length)) return false;
  return FinishLine(context, out, length > 0);
}
