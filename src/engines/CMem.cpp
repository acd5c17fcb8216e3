// Tested by CMem_test.cpp (against a plain implementation of the algorithm kept in the
// tests) and by the end-to-end suites.
#include "engines/CMem.h"

#include <cstring>
#include <new>

#include "engines/LineProgress.h"
#include "fileio/CFileIn.h"
#include "fileio/CFileOut.h"
#include "platform/Cp932.h"
#include "settings/CIni.h"
#include "settings/CMsg.h"

namespace {

inline bool IsLead(char c) { return cp932::IsLeadByte(static_cast<unsigned char>(c)); }

inline std::uint16_t KeyOf(char lead, char trail) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(lead) * 256 +
                                    static_cast<unsigned char>(trail));
}

// Calls f with the key of every character of text, walked from its start. A lead byte
// that is the last byte of the text is no character anything can match: it gives no key.
template <class F>
void ForEachKey(const char* text, std::uint32_t length, F f) {
  std::uint32_t i = 0;
  while (i < length) {
    const char c = text[i];
    if (IsLead(c)) {
      if (i + 1 == length) return;
      f(KeyOf(c, text[i + 1]));
      i += 2;
    } else {
      f(static_cast<std::uint16_t>(static_cast<unsigned char>(c)));
      i += 1;
    }
  }
}

// Whether position x of text is a character boundary of the walk from the start, given a
// boundary `*bound` <= x. Only the run of lead-range bytes before x decides: the position
// after any other byte is a boundary, and a run of lead-range bytes pairs up from its
// start. Moves *bound to the boundary at or just after x, so that a left-to-right search
// looks at every byte at most twice.
bool AtBoundary(const char* text, std::uint32_t* bound, std::uint32_t x) {
  std::uint32_t y = x;
  while (y > *bound && IsLead(text[y - 1])) --y;
  const bool at = ((x - y) & 1) == 0;
  *bound = at ? x : x + 1;
  return at;
}

}  // namespace

CMem::CMem(CFileIn& in, CFileIn& dict, CFileOut& out, CIni& ini, CMsg* msg,
           LineProgress* progress)
    : in_(in),
      dict_(dict),
      out_(out),
      ini_(ini),
      msg_(msg),
      progress_(progress),
      errors_(1, in, dict, out, msg),
      key_counts_(65536, 0) {}

CMem::~CMem() {
  WIndex.reset();
  Bag1.reset();
  Bag2.reset();
  Work.reset();
}

void CMem::ReportError(int code, const std::string& text) { errors_.Report(code, text); }

bool CMem::Prepare(std::uint64_t bagSize, std::uint32_t entryCount) {
  const char* store = "WIndex";
  try {
    if (!WIndex) WIndex = std::make_unique<CWIndex1>(entryCount);
    store = "Bag1";
    if (!Bag1) Bag1 = std::make_unique<CBag>(bagSize);
    store = "Bag2";
    if (!Bag2) Bag2 = std::make_unique<CBag>(bagSize);
    store = "Work";
    if (!Work) {
      Work = std::make_unique<CWork>(std::uint64_t{static_cast<std::uint32_t>(ini_.OutBufKB)} *
                                     1024);
    }
  } catch (const std::bad_alloc&) {
    ReportError(1, store);
    return false;
  }
  return true;
}

bool CMem::LoadDictionary() { return DictionaryLoader(dict_, ini_, *this).LoadDictionary(); }

bool CMem::LoadDictionaries(DictList& dictFiles) {
  return DictionaryLoader(dict_, ini_, *this).LoadDictionaries(dictFiles);
}

void CMem::RaiseBagGrowth(std::uint64_t fileSize) {
  if (Bag1->GetGrowthStep() < fileSize) {
    Bag1->RaiseGrowthStep(fileSize);
    Bag2->RaiseGrowthStep(fileSize);
  }
}

std::optional<std::uint32_t> CMem::LoadedEntries() const { return WIndex->RecordCount; }

bool CMem::StoreEntry(const char* find, std::uint32_t findLength, const char* replace,
                      std::uint32_t replaceLength) {
  Entry1 record;
  const char* stored = Bag1->Add(find, findLength);
  if (stored == nullptr) {
    ReportError(3, "Bag1");
    return false;
  }
  record.FindOffset = Bag1->OffsetOf(stored);
  record.FindLength = findLength;
  if (replaceLength > 0) {
    stored = Bag2->Add(replace, replaceLength);
    if (stored == nullptr) {
      ReportError(3, "Bag2");
      return false;
    }
    record.ReplaceOffset = Bag2->OffsetOf(stored);
    record.ReplaceLength = replaceLength;
  }
  record.SetKey(find, findLength);

  EntryFacts facts;
  const std::uint16_t key = record.Key();
  ForEachKey(find, findLength, [&](std::uint16_t k) { facts.find_keys += k == key; });
  std::uint32_t i = 0;
  while (i < replaceLength) {
    if (IsLead(replace[i])) {
      if (i + 1 == replaceLength) facts.replace_ends_inside = true;
      i += 2;
    } else {
      i += 1;
    }
  }
  ForEachKey(replace, replaceLength, [&](std::uint16_t k) { facts.replace_keys += k == key; });
  try {
    facts_.push_back(facts);
  } catch (const std::bad_alloc&) {
    ReportError(3, "WIndex");
    return false;
  }
  if (WIndex->AddEntry(&record) == nullptr) {
    facts_.pop_back();
    ReportError(3, "WIndex");
    return false;
  }
  return true;
}

bool CMem::ShrinkIndexes() {
  const std::uint64_t bytes = std::uint64_t{WIndex->RecordCount} * sizeof(Entry1);
  if (bytes < WIndex->BlockSize && !WIndex->Reallocate(bytes)) {
    ReportError(6, std::string());
    return false;
  }
  return true;
}

bool CMem::GrowWork(std::uint64_t size) {
  if (!Work || Work->Block == nullptr) return false;
  if (size <= Work->BlockSize) return true;
  return Work->Reallocate(size);
}

void CMem::CountKeys(const char* text, std::uint32_t length, std::int64_t delta) {
  ForEachKey(text, length, [&](std::uint16_t k) {
    key_counts_[k] = static_cast<std::uint32_t>(key_counts_[k] + delta);
  });
}

void CMem::ClearKeys(const char* text, std::uint32_t length) {
  ForEachKey(text, length, [&](std::uint16_t k) { key_counts_[k] = 0; });
}

bool CMem::ReplaceLine() {
  if (!Work || !WIndex || !Work->Assign(in_.LineStart, in_.LineLength)) {
    ReportError(5, std::string());
    return false;
  }
  const std::uint32_t entries = WIndex->RecordCount;
  const bool counter = progress_ != nullptr &&
                       progress_->BeginLine(in_.LineLength, in_.LineCount, entries, false);

  CountKeys(Work->Block, Work->Used, 1);
  const bool ok = ApplyEntries(counter);
  // The table is exact for the text in Work, so clearing the keys of that text empties it.
  ClearKeys(Work->Block, Work->Used);
  if (!ok) return false;

  if (!out_.Write(Work->Block, Work->Used)) return false;
  if (in_.LastLineUnterminated) {
    out_.EndLine();
  } else if (Work->Used > 0 || !ini_.CutEmptyLine) {
    if (!out_.WriteLineEnd(ini_.InLineEnd)) return false;
  }
  if (counter) progress_->EndLine(entries);
  return true;
}

bool CMem::ApplyEntries(bool showCounter) {
  Entry1* entries = WIndex->Entries();
  const std::uint32_t n = WIndex->RecordCount;
  for (std::uint32_t i = 0; i < n; ++i) {
    Entry1& entry = entries[i];
    if (key_counts_[entry.Key()] == 0) continue;
    if (showCounter && !progress_->ShowEntry(i)) return false;
    if (!ApplyEntry(entry, facts_[i])) return false;
  }
  return true;
}

// One pass of one entry over the line. Hits are searched in the line as it was when the
// entry began (`old`): after a hit the search goes on right after the find text there,
// which is where the plain algorithm goes on after the inserted text. The entry stops when
// its first character no longer occurs in the line built so far plus the rest of the old
// line, as the plain algorithm's new marking after each splice would tell.
bool CMem::ApplyEntry(Entry1& entry, const EntryFacts& facts) {
  const std::uint32_t find_length = entry.FindLength;
  const std::uint32_t replace_length = entry.ReplaceLength;
  const std::uint32_t old_length = Work->Used;
  if (find_length == 0 || find_length > old_length) return true;
  const char* find = Bag1->TextAt(entry.FindOffset);
  const char* replace = replace_length > 0 ? Bag2->TextAt(entry.ReplaceOffset) : nullptr;
  const std::uint16_t key = entry.Key();
  const char* old = Work->Block;

  // A replacement that ends inside a character joins its last byte with the byte that
  // follows it, so the characters after a hit are no longer those of the old line: count
  // the key by walks, from the precomputed counts of the old line's suffixes.
  const bool ends_inside = facts.replace_ends_inside;
  std::size_t walked = 0;         // bytes of next_ walked so far
  std::uint64_t walked_keys = 0;  // keys found there
  int pending_lead = -1;          // a lead byte at the end of next_ waiting for its trail
  if (ends_inside) {
    suffix_keys_.assign(std::size_t{old_length} + 2, 0);
    for (std::uint32_t x = old_length; x-- > 0;) {
      if (IsLead(old[x])) {
        suffix_keys_[x] =
            x + 1 < old_length ? (KeyOf(old[x], old[x + 1]) == key) + suffix_keys_[x + 2] : 0;
      } else {
        suffix_keys_[x] =
            (static_cast<unsigned char>(old[x]) == key) + suffix_keys_[x + 1];
      }
    }
  }
  const std::uint64_t keys_at_start = key_counts_[key];

  next_.clear();
  std::uint32_t copied = 0;  // the old line before this has gone into next_
  std::uint32_t bound = 0;   // a known character boundary of the old line
  std::uint32_t pos = 0;     // where the search goes on
  std::uint64_t hits = 0;
  while (std::uint64_t{pos} + find_length <= old_length) {
    const void* hit = memmem(old + pos, old_length - pos, find, find_length);
    if (hit == nullptr) break;
    const auto x = static_cast<std::uint32_t>(static_cast<const char*>(hit) - old);
    if (!AtBoundary(old, &bound, x)) {
      pos = x + 1;
      continue;
    }
    if (replace_length > find_length) {
      const std::uint64_t grow = replace_length - find_length;
      const std::uint64_t after = old_length + (hits + 1) * grow;
      while (after >= Work->BlockSize) {
        if (!AskGrowWork(after - grow)) return false;
        old = Work->Block;
      }
    }
    next_.append(old + copied, x - copied);
    next_.append(replace, replace_length);
    copied = x + find_length;
    pos = copied;
    bound = copied;
    ++hits;
    ++entry.Count;

    std::uint64_t present;
    if (!ends_inside) {
      present = keys_at_start + hits * facts.replace_keys - hits * facts.find_keys;
    } else {
      for (; walked < next_.size(); ++walked) {
        const char c = next_[walked];
        if (pending_lead >= 0) {
          walked_keys += KeyOf(static_cast<char>(pending_lead), c) == key;
          pending_lead = -1;
        } else if (IsLead(c)) {
          pending_lead = static_cast<unsigned char>(c);
        } else {
          walked_keys += static_cast<unsigned char>(c) == key;
        }
      }
      if (pending_lead < 0) {
        present = walked_keys + suffix_keys_[copied];
      } else if (copied < old_length) {
        present = walked_keys + (KeyOf(static_cast<char>(pending_lead), old[copied]) == key) +
                  suffix_keys_[copied + 1];
      } else {
        present = walked_keys;  // the line ends with that lead byte
      }
    }
    if (present == 0) break;
  }
  if (hits == 0) return true;

  next_.append(old + copied, old_length - copied);
  if (ends_inside) {
    ClearKeys(old, old_length);
  } else {
    ForEachKey(find, find_length, [&](std::uint16_t k) {
      key_counts_[k] = static_cast<std::uint32_t>(key_counts_[k] - hits);
    });
    ForEachKey(replace, replace_length, [&](std::uint16_t k) {
      key_counts_[k] = static_cast<std::uint32_t>(key_counts_[k] + hits);
    });
  }
  // Cannot fail: every hit was checked against BlockSize above.
  Work->Assign(next_.data(), next_.size());
  if (ends_inside) CountKeys(Work->Block, Work->Used, 1);
  return true;
}

bool CMem::AskGrowWork(std::uint64_t usedNow) {
  const std::uint64_t step = std::uint64_t{static_cast<std::uint32_t>(ini_.OutBufKB)} * 1024;
  const std::string question =
      "【変換中】" + cp932::ToUtf8(out_.FileName) + " の\n" +
      std::to_string(std::int64_t{out_.LineCount} + 1) +
      "行目の長さが現在のバッファの大きさ(" + std::to_string(Work->BlockSize / 1024) +
      "K)を超えました\nもう" + std::to_string(ini_.OutBufKB) +
      "Kバッファを増やして処理を続けますか？\n「いいえ」を選択するとここで処理を中止します";
  if (msg_ == nullptr || msg_->Ask(MsgKind::Warning, question) != kAnswerYes) return false;
  // Work follows the output buffer. When that is smaller than the line itself, Work would
  // lose part of the line; it then grows by one step from its present size instead.
  std::uint64_t size = std::uint64_t{out_.Capacity} + step;
  if (size <= usedNow) size = std::uint64_t{Work->BlockSize} + step;
  if (!Work->Reallocate(size)) return false;
  return out_.Resize(Work->BlockSize);
}
