// Tested by CMem_test.cpp (against a plain implementation of the algorithm kept in the
// tests) and by the end-to-end suites.
#include "engines/CMem.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engines/CharStartCursor.h"
#include "engines/LineProgress.h"
#include "fileio/BufferGrowth.h"
#include "fileio/LineSink.h"
#include "platform/Cp932.h"
#include "platform/Utf8.h"
#include "settings/Kilobytes.h"

namespace {

inline bool IsLead(char c) { return cp932::IsLeadByte(static_cast<unsigned char>(c)); }

inline std::uint32_t KeyOf(char lead, char trail) {
  return static_cast<unsigned char>(lead) * 256u + static_cast<unsigned char>(trail);
}

// Calls f with the key of every character of text, walked from its start. A lead byte
// that is the last byte of the text is no character anything can match: it gives no key.
template <class F>
void ForEachCp932Key(const char* text, std::uint32_t length, F f) {
  std::uint32_t i = 0;
  while (i < length) {
    const char c = text[i];
    if (IsLead(c)) {
      if (i + 1 == length) return;
      f(KeyOf(c, text[i + 1]));
      i += 2;
    } else {
      f(std::uint32_t{static_cast<unsigned char>(c)});
      i += 1;
    }
  }
}

// The same in UTF-8, where every byte belongs to a character, for the characters whose
// key is below limit.
template <class F>
void ForEachUtf8Key(const char* text, std::uint32_t length, std::uint32_t limit, F f) {
  const char* end = text + length;
  for (const char* p = text; p < end;) {
    std::uint32_t key = static_cast<unsigned char>(*p);
    if (key < 0x80) {
      ++p;
    } else {
      const std::size_t n = Utf8Traits::CharLength(p, end);
      key = Utf8Traits::Key(p, n);
      p += n;
    }
    if (key < limit) f(key);
  }
}

// The slot of a pair of neighbouring characters in the 64K-slot pair table.
inline std::uint16_t PairSlot(std::uint32_t first, std::uint32_t second) {
  const std::uint64_t both = (std::uint64_t{first} << 24) ^ second;
  return static_cast<std::uint16_t>((both * 0x9E3779B97F4A7C15ull) >> 48);
}

// A UTF-8 occurrence of n bytes at x counts when x starts a character of the walk from
// `from` and no character reaches over its end.
bool Utf8Occurrence(const char* text, std::size_t length, std::size_t from, std::size_t x,
                    std::size_t n) {
  return CharStartCursor::IsUtf8Start(text, length, from, x) &&
         CharStartCursor::IsUtf8Start(text, length, x, x + n);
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

// On a short line a plain substring search is quickest; on a long one the search looks for
// the find text's byte that is rarest in the line and compares the rest around it.
struct CMem::Occurrences {
  const char* old;  // the line when the entry began; moves when Work grows
  std::uint32_t old_length;
  const char* find;
  std::uint32_t find_length;
  bool by_rare_byte = false;
  std::uint32_t rare_at = 0;  // the rare byte's place in the find text

  // The next place at or after from where the find text occurs, at any byte; -1 if none.
  std::int64_t Next(std::uint32_t from) const {
    if (!by_rare_byte) {
      const void* hit = memmem(old + from, old_length - from, find, find_length);
      return hit == nullptr ? -1 : static_cast<const char*>(hit) - old;
    }
    const char rare = find[rare_at];
    const std::uint32_t last = old_length - (find_length - rare_at);  // last place of rare
    for (std::uint32_t y = from + rare_at; y <= last; ++y) {
      const void* hit = std::memchr(old + y, rare, last - y + 1);
      if (hit == nullptr) return -1;
      y = static_cast<std::uint32_t>(static_cast<const char*>(hit) - old);
      if (std::memcmp(old + (y - rare_at), find, find_length) == 0) return y - rare_at;
    }
    return -1;
  }
};

CMem::CMem(const EngineOptions& options, CMsg* msg, LineProgress* progress)
    : EngineBase(options, msg, progress), pair_bits_(65536 / 64, 0) {}

template <class F>
void CMem::EachKey(const char* text, std::uint32_t length, F f) const {
  if (utf8_) {
    ForEachUtf8Key(text, length, key_count_, f);
  } else {
    ForEachCp932Key(text, length, f);
  }
}

CMem::~CMem() = default;

bool CMem::Prepare(std::uint64_t bag_size, std::uint32_t entry_count) {
  if (!WIndex) {
    // UTF-8 keys reach 0x110100, but the tables only need the keys of the characters the
    // find texts hold: they grow with the entries (see StoreEntry).
    utf8_ = charset_.IsSelfSynchronizing();
    key_count_ = utf8_ ? 0x80 : Cp932Traits::kKeyCount;
    key_counts_.assign(key_count_, 0);
  }
  return CreateStore(WIndex, "WIndex", entry_count) && CreateBags(bag_size) &&
         CreateStore(Work, "Work", KbToBytes(options_.work_kb));
}

std::uint32_t CMem::LoadedEntries() const { return WIndex ? WIndex->RecordCount : 0; }

std::uint32_t CMem::CountedEntries() const { return WIndex ? WIndex->RecordCount : 0; }

CountListEntry CMem::CountedEntry(std::uint32_t index) {
  return LiteralCountListEntry(WIndex->Entries()[index], *Bag1, Bag2.get());
}

bool CMem::StoreEntry(const char* find, std::uint32_t find_length, const char* replace,
                      std::uint32_t replace_length) {
  Entry1 record;
  const char* stored = Bag1->Add(find, find_length);
  if (stored == nullptr) {
    Report(EngineError::kStoreFull, ErrorDetail::Text("Bag1"));
    return false;
  }
  record.FindOffset = Bag1->OffsetOf(stored);
  record.FindLength = find_length;
  if (replace_length > 0) {
    stored = Bag2->Add(replace, replace_length);
    if (stored == nullptr) {
      Report(EngineError::kStoreFull, ErrorDetail::Text("Bag2"));
      return false;
    }
    record.ReplaceOffset = Bag2->OffsetOf(stored);
    record.ReplaceLength = replace_length;
  }
  record.SetKey(find, find_length, charset_);
  if (utf8_) {
    std::uint32_t limit = key_count_;
    ForEachUtf8Key(find, find_length, Utf8Traits::kKeyCount,
                   [&](std::uint32_t k) { limit = std::max(limit, (k | 63) + 1); });
    if (limit > key_count_) {
      try {
        key_counts_.resize(limit, 0);  // zero between lines, so the new keys are right
      } catch (const std::bad_alloc&) {
        Report(EngineError::kStoreFull, ErrorDetail::Text("WIndex"));
        return false;
      }
      key_count_ = limit;
    }
  }

  EntryFacts facts;
  const std::uint32_t key = record.Key();
  EachKey(find, find_length, [&](std::uint32_t k) { facts.find_keys += k == key; });
  if (utf8_) {
    facts.replace_ends_inside = !utf8::IsWhole(replace, replace_length);
  } else {
    std::uint32_t i = 0;
    while (i < replace_length) {
      if (IsLead(replace[i])) {
        if (i + 1 == replace_length) facts.replace_ends_inside = true;
        i += 2;
      } else {
        i += 1;
      }
    }
  }
  EachKey(replace, replace_length, [&](std::uint32_t k) { facts.replace_keys += k == key; });
  int seen = 0;
  std::uint32_t first = 0;
  EachKey(find, find_length, [&](std::uint32_t k) {
    if (seen == 0) first = k;
    if (seen == 1) facts.pair = PairSlot(first, k);
    ++seen;
  });
  try {
    facts_.push_back(facts);
  } catch (const std::bad_alloc&) {
    Report(EngineError::kStoreFull, ErrorDetail::Text("WIndex"));
    return false;
  }
  if (WIndex->AddEntry(&record) == nullptr) {
    facts_.pop_back();
    Report(EngineError::kStoreFull, ErrorDetail::Text("WIndex"));
    return false;
  }
  return true;
}

bool CMem::ShrinkIndexes() {
  return FitIndex(*WIndex, std::uint64_t{WIndex->RecordCount} * sizeof(Entry1));
}

bool CMem::GrowWork(std::uint64_t size) {
  if (!Work || Work->Block == nullptr) return false;
  if (size <= Work->BlockSize) return true;
  return Work->Reallocate(size);
}

void CMem::CountKeys(const char* text, std::uint32_t length) {
  EachKey(text, length, [&](std::uint32_t k) {
    if (key_counts_[k]++ == 0) KeyAppeared(k);
  });
}

void CMem::ClearKeys(const char* text, std::uint32_t length) {
  EachKey(text, length, [&](std::uint32_t k) { key_counts_[k] = 0; });
}

void CMem::BuildKeyIndex() {
  const std::uint32_t n = WIndex->RecordCount;
  const Entry1* entries = WIndex->Entries();
  key_start_.assign(std::size_t{key_count_} + 1, 0);
  for (std::uint32_t i = 0; i < n; ++i) ++key_start_[entries[i].Key() + 1];
  for (std::size_t k = 1; k < key_start_.size(); ++k) key_start_[k] += key_start_[k - 1];
  key_entries_.assign(n, 0);
  std::vector<std::uint32_t> next(key_start_.begin(), key_start_.end() - 1);
  for (std::uint32_t i = 0; i < n; ++i) key_entries_[next[entries[i].Key()]++] = i;
  candidates_.assign((std::size_t{n} + 63) / 64, 0);
  candidate_words_.assign((candidates_.size() + 63) / 64, 0);
  keyed_entries_ = n;
}

void CMem::KeyAppeared(std::uint32_t key) {
  // The entries of a key are in dictionary order: those after the current entry are last.
  for (std::uint32_t j = key_start_[key + 1]; j > key_start_[key]; --j) {
    const std::uint32_t e = key_entries_[j - 1];
    if (std::int64_t{e} <= current_entry_) break;
    candidates_[e >> 6] |= std::uint64_t{1} << (e & 63);
    candidate_words_[e >> 12] |= std::uint64_t{1} << ((e >> 6) & 63);
  }
}

// Every candidate lies after the current entry, so the lowest one is searched from there.
std::uint32_t CMem::TakeCandidate() {
  const std::size_t words = candidate_words_.size();
  for (std::size_t s = static_cast<std::size_t>(current_entry_ + 1) >> 12; s < words; ++s) {
    const std::uint64_t summary = candidate_words_[s];
    if (summary == 0) continue;
    const std::size_t w = s * 64 + static_cast<std::size_t>(__builtin_ctzll(summary));
    std::uint64_t& word = candidates_[w];
    const auto bit = static_cast<std::uint32_t>(__builtin_ctzll(word));
    word &= word - 1;
    if (word == 0) candidate_words_[s] = summary & (summary - 1);
    return static_cast<std::uint32_t>(w * 64) + bit;
  }
  return kNoEntry;
}

void CMem::DropCandidates() {
  std::fill(candidates_.begin(), candidates_.end(), 0);
  std::fill(candidate_words_.begin(), candidate_words_.end(), 0);
}

void CMem::AddPairs(const char* text, std::uint32_t length) {
  bool have_previous = false;
  std::uint32_t previous = 0;
  EachKey(text, length, [&](std::uint32_t k) {
    if (have_previous) {
      const std::uint16_t slot = PairSlot(previous, k);
      std::uint64_t& word = pair_bits_[slot >> 6];
      const std::uint64_t bit = std::uint64_t{1} << (slot & 63);
      if ((word & bit) == 0) {
        word |= bit;
        pair_marks_.push_back(slot);
      }
    }
    previous = k;
    have_previous = true;
  });
}

void CMem::ClearPairs() {
  for (const std::uint16_t slot : pair_marks_) pair_bits_[slot >> 6] = 0;
  pair_marks_.clear();
}

bool CMem::ReplaceLine(std::string_view line, const LineContext& context, LineSink& out) {
  // Work keeps pace with the input buffer and always exceeds the line.
  const std::uint64_t step = KbToBytes(options_.work_kb);
  if ((context.grown_to != 0 && !GrowWork(std::uint64_t{context.grown_to} + step)) ||
      (line.size() >= WorkBlockSize() && !GrowWork(line.size() + step))) {
    Report(EngineError::kStoreNotCreated, ErrorDetail::Text("Work"));
    return false;
  }
  // The cascade reads the line where the input keeps it; the character walk works in Work.
  if (!Work || !WIndex || line.size() >= Work->BlockSize) {
    ErrorDetail detail;
    detail.file = out.Name();
    detail.line = std::int64_t{out.CompletedLines()} + 1;
    Report(EngineError::kLineNotCopied, detail);
    return false;
  }
  const std::uint32_t entries = WIndex->RecordCount;
  const bool counter =
      progress_ != nullptr &&
      progress_->BeginLine(static_cast<std::uint32_t>(line.size()), context.number, entries, false);

  std::string_view result;
  // In UTF-8 the cascade takes only valid lines (in them no character can straddle the
  // edges of a replacement): it hands the others back.
  bool walk = !CascadeReady();
  if (!walk) {
    const CascadePass::Outcome outcome = Cascade(line, counter, out, &result);
    if (outcome == CascadePass::Outcome::kStopped) return false;
    walk = outcome == CascadePass::Outcome::kNotWhole;
  }
  if (walk) {
    Work->Assign(line.data(), line.size());  // cannot fail: the line is below BlockSize
    if (!WalkLine(counter, out)) return false;
    result = std::string_view(Work->Block, Work->Used);
  }

  if (!out.Write(result.data(), result.size())) return false;
  if (!FinishLine(context, out, !result.empty())) return false;
  if (counter) progress_->EndLine(entries);
  return true;
}

bool CMem::WalkLine(bool show_counter, LineSink& out) {
  if (keyed_entries_ != WIndex->RecordCount || key_start_.empty()) BuildKeyIndex();
  current_entry_ = -1;
  byte_counts_valid_ = false;
  line_not_whole_ = utf8_ && !utf8::IsWhole(Work->Block, Work->Used);
  CountKeys(Work->Block, Work->Used);
  // On a long line nearly every pair occurs: the search by the rarest byte serves instead.
  pairs_kept_ = Work->Used < kLongLine;
  if (pairs_kept_) AddPairs(Work->Block, Work->Used);
  const bool ok = ApplyEntries(show_counter, out);
  // The table is exact for the text in Work, so clearing the keys of that text empties it.
  ClearKeys(Work->Block, Work->Used);
  ClearPairs();
  return ok;
}

// Counts each hit at once and asks the growth question where the line would reach the end
// of Work, as the plain algorithm does at its splice. With the counter, the entries before
// the first hit of an entry are shown first, as the character walk shows them.
struct CMem::CountingHits : CascadePass::HitSink {
  CountingHits(CMem& engine, LineSink& out, bool counter)
      : engine_(engine), out_(out), counter_(counter) {}
  bool Hit(std::uint32_t entry, std::uint64_t length_before, std::uint64_t length_after) override {
    if (counter_ && entry != entry_) {
      if (entry_ != kNoEntry) engine_.FollowHits(entry_, hits_);
      entry_ = entry;
      hits_ = 0;
      if (!engine_.ShowEntriesThrough(entry)) return false;
    }
    while (length_after > length_before && length_after >= engine_.Work->BlockSize) {
      if (!engine_.AskGrowWork(length_before, out_)) return false;
    }
    ++engine_.WIndex->Entries()[entry].Count;
    ++hits_;
    return true;
  }
  // With the counter, after the pass: shows the entries after the last one that hit.
  bool Finish() {
    if (entry_ != kNoEntry) engine_.FollowHits(entry_, hits_);
    entry_ = kNoEntry;
    return engine_.ShowEntriesThrough(kNoEntry);
  }
  CMem& engine_;
  LineSink& out_;
  const bool counter_;
  std::uint32_t entry_ = kNoEntry;  // the entry of the hits so far
  std::uint64_t hits_ = 0;
};

// Keeps the entry of each hit, for the counts and the growth check after the last piece.
struct CMem::KeptHits : CascadePass::HitSink {
  explicit KeptHits(std::vector<std::uint32_t>& hits) : hits_(hits) {}
  bool Hit(std::uint32_t entry, std::uint64_t, std::uint64_t) override {
    hits_.push_back(entry);
    return true;
  }
  std::vector<std::uint32_t>& hits_;
};

bool CMem::CascadeReady() {
  if (cascade_entries_ != WIndex->RecordCount) cascade_state_ = CascadeState::kUnknown;
  if (cascade_state_ == CascadeState::kUnknown) {
    cascade_entries_ = WIndex->RecordCount;
    cascade_state_ = CascadeState::kUnfit;
    const std::uint32_t n = WIndex->RecordCount;
    for (std::uint32_t i = 0; i < n; ++i) {
      if (facts_[i].replace_ends_inside) return false;
    }
    try {
      std::vector<std::string_view> texts(n);
      find_chars_.assign(key_count_ / 64, 0);
      const Entry1* entries = WIndex->Entries();
      for (std::uint32_t i = 0; i < n; ++i) {
        texts[i] = std::string_view(Bag1->TextAt(entries[i].FindOffset), entries[i].FindLength);
        EachKey(texts[i].data(), entries[i].FindLength,
                [&](std::uint32_t k) { find_chars_[k >> 6] |= std::uint64_t{1} << (k & 63); });
      }
      // In UTF-8 the automaton finds occurrences at every byte that may begin a character;
      // the pass keeps those that start and end at character boundaries.
      automaton_.Build(
          texts, utf8_ ? OverlapAutomaton::Starts::kUtf8 : OverlapAutomaton::Starts::kCharacters);
      cascade_ = std::make_unique<CascadePass>(automaton_, n, charset_);
    } catch (const std::bad_alloc&) {
      automaton_ = OverlapAutomaton();
      return false;  // the character walk needs less memory
    }
    cascade_state_ = CascadeState::kReady;
  }
  return cascade_state_ == CascadeState::kReady;
}

CascadePass::Texts CMem::EntryTexts() const {
  CascadePass::Texts texts;
  texts.entries = WIndex->Entries();
  texts.finds = Bag1->TextAt(0);
  texts.replacements = Bag2->TextAt(0);
  return texts;
}

CascadePass::Outcome CMem::Cascade(std::string_view line, bool counter, LineSink& out,
                                   std::string_view* result) {
  using Outcome = CascadePass::Outcome;
  if (counter) BeginCounter(line);
  Outcome outcome = Outcome::kDone;
  // A long line goes piece by piece, in UTF-8 only when it is valid throughout.
  const bool pieces =
      line.size() > kPieceBytes && (!utf8_ || utf8::IsWhole(line.data(), line.size()));
  if (pieces && CascadeByPieces(line)) {
    *result = pieces_out_;
    if (!CountPieceHits(counter)) outcome = Outcome::kStopped;
  } else {
    // The result is below BlockSize: every length on the way was checked.
    CountingHits hits(*this, out, counter);
    outcome = cascade_->Run(line, EntryTexts(), hits, result, pieces);
    if (outcome == Outcome::kDone && counter && !hits.Finish()) outcome = Outcome::kStopped;
  }
  if (counter) EndCounter(line, outcome == Outcome::kDone);
  return outcome;
}

// The counter shows every entry whose first character the line holds when its turn comes.
// The character table follows the line through the cascade by the texts and hit counts
// of the entries that hit, as it follows the character walk.
void CMem::BeginCounter(std::string_view line) {
  if (keyed_entries_ != WIndex->RecordCount || key_start_.empty()) BuildKeyIndex();
  current_entry_ = -1;
  counter_hits_.clear();
  CountKeys(line.data(), static_cast<std::uint32_t>(line.size()));
}

void CMem::EndCounter(std::string_view line, bool ok) {
  if (!ok) DropCandidates();
  // A character the table counts came from the line or from a replacement that went in.
  ClearKeys(line.data(), static_cast<std::uint32_t>(line.size()));
  const Entry1* entries = WIndex->Entries();
  for (const std::uint32_t e : counter_hits_) {
    if (entries[e].ReplaceLength == 0) continue;
    ClearKeys(Bag2->TextAt(entries[e].ReplaceOffset), entries[e].ReplaceLength);
  }
}

bool CMem::ShowEntriesThrough(std::uint32_t last) {
  const Entry1* entries = WIndex->Entries();
  for (;;) {
    const std::uint32_t i = TakeCandidate();
    if (i == kNoEntry) break;
    if (i > last) {
      candidates_[i >> 6] |= std::uint64_t{1} << (i & 63);
      candidate_words_[i >> 12] |= std::uint64_t{1} << ((i >> 6) & 63);
      break;
    }
    current_entry_ = i;
    if (key_counts_[entries[i].Key()] != 0 && !progress_->ShowEntry(i)) return false;
  }
  if (last != kNoEntry) current_entry_ = last;
  return true;
}

void CMem::FollowHits(std::uint32_t entry, std::uint64_t hits) {
  const Entry1& e = WIndex->Entries()[entry];
  current_entry_ = entry;
  counter_hits_.push_back(entry);
  EachKey(Bag1->TextAt(e.FindOffset), e.FindLength, [&](std::uint32_t k) {
    key_counts_[k] = static_cast<std::uint32_t>(key_counts_[k] - hits);
  });
  if (e.ReplaceLength == 0) return;
  EachKey(Bag2->TextAt(e.ReplaceOffset), e.ReplaceLength, [&](std::uint32_t k) {
    if (key_counts_[k] == 0) KeyAppeared(k);
    key_counts_[k] = static_cast<std::uint32_t>(key_counts_[k] + hits);
  });
}

bool CMem::CountPieceHits(bool counter) {
  Entry1* entries = WIndex->Entries();
  if (!counter) {
    for (const std::uint32_t e : piece_hits_) ++entries[e].Count;
    return true;
  }
  // The hits are sorted: each run is one entry's, shown before it counts.
  for (std::size_t i = 0; i < piece_hits_.size();) {
    const std::uint32_t e = piece_hits_[i];
    std::size_t j = i;
    while (j < piece_hits_.size() && piece_hits_[j] == e) ++j;
    if (!ShowEntriesThrough(e)) return false;
    entries[e].Count += static_cast<std::uint32_t>(j - i);
    FollowHits(e, j - i);
    i = j;
  }
  return ShowEntriesThrough(kNoEntry);
}

bool CMem::CascadeByPieces(std::string_view line) {
  const auto length = static_cast<std::uint32_t>(line.size());
  pieces_out_.clear();
  piece_hits_.clear();
  KeptHits hits(piece_hits_);
  const CascadePass::Texts texts = EntryTexts();
  for (std::uint32_t start = 0; start < length;) {
    const std::uint32_t end = PieceEnd(line.data(), length, start);
    std::string_view piece;
    // KeptHits refuses nothing, and the line is known to be valid.
    cascade_->Run(line.substr(start, end - start), texts, hits, &piece, true);
    pieces_out_ += piece;
    start = end;
  }
  // The lengths the line goes through when the entries apply in dictionary order: each
  // entry moves it one way, so the longest is reached after some entry's last hit.
  std::sort(piece_hits_.begin(), piece_hits_.end());
  const Entry1* entries = WIndex->Entries();
  std::int64_t now = length;
  for (const std::uint32_t e : piece_hits_) {
    now += std::int64_t{entries[e].ReplaceLength} - std::int64_t{entries[e].FindLength};
    if (now >= std::int64_t{Work->BlockSize}) return false;
  }
  return true;
}

std::uint32_t CMem::PieceEnd(const char* line, std::uint32_t length, std::uint32_t start) const {
  if (length - start <= kPieceBytes) return length;
  // The position after a byte outside the lead range is a character boundary, whatever
  // came before: the walk begins at the first one where the piece is long enough.
  std::uint32_t i = start + kPieceBytes - 1;
  if (utf8_) {
    // The cascade takes valid UTF-8 lines only: there every byte that is no continuation
    // byte begins a character.
    ++i;
    while (i < length && (static_cast<unsigned char>(line[i]) & 0xC0) == 0x80) ++i;
  } else {
    while (i < length && IsLead(line[i])) ++i;
    if (i >= length) return length;
    ++i;
  }
  while (i < length) {
    std::uint32_t key;
    if (utf8_) {
      const std::size_t n = Utf8Traits::CharLength(line + i, line + length);
      key = Utf8Traits::Key(line + i, n);
      i += static_cast<std::uint32_t>(n);
      if (key >= key_count_) return i;  // a character beyond the keys is in no find text
    } else if (IsLead(line[i])) {
      if (i + 1 == length) return length;
      key = KeyOf(line[i], line[i + 1]);
      i += 2;
    } else {
      key = static_cast<unsigned char>(line[i]);
      i += 1;
    }
    if (((find_chars_[key >> 6] >> (key & 63)) & 1) == 0) return i;
  }
  return length;
}

bool CMem::ApplyEntries(bool show_counter, LineSink& out) {
  Entry1* entries = WIndex->Entries();
  for (;;) {
    const std::uint32_t i = TakeCandidate();
    if (i == kNoEntry) return true;
    current_entry_ = i;
    Entry1& entry = entries[i];
    if (key_counts_[entry.Key()] == 0) continue;
    if ((show_counter && !progress_->ShowEntry(i)) || !ApplyEntry(entry, facts_[i], out)) {
      DropCandidates();
      return false;
    }
  }
}

// One pass of one entry over the line. Hits are searched in the line as it was when the
// entry began (`old`): after a hit the search goes on right after the find text there,
// which is where the plain algorithm goes on after the inserted text. The entry stops when
// its first character no longer occurs in the line built so far plus the rest of the old
// line, as the plain algorithm's new marking after each splice would tell.
bool CMem::ApplyEntry(Entry1& entry, const EntryFacts& facts, LineSink& out) {
  const std::uint32_t find_length = entry.FindLength;
  const std::uint32_t replace_length = entry.ReplaceLength;
  const std::uint32_t old_length = Work->Used;
  if (find_length == 0 || find_length > old_length) return true;
  Occurrences search{Work->Block, old_length, Bag1->TextAt(entry.FindOffset), find_length};
  const char* replace = replace_length > 0 ? Bag2->TextAt(entry.ReplaceOffset) : nullptr;
  if (pairs_kept_ && facts.pair != kNoPair &&
      ((pair_bits_[facts.pair >> 6] >> (facts.pair & 63)) & 1) == 0) {
    return true;  // its first two characters never stand side by side in the line
  }
  if (old_length >= kLongLine && find_length > 1 && !ChooseRareByte(&search)) return true;

  const std::uint32_t key = entry.Key();
  const std::uint64_t keys_at_start = key_counts_[key];
  // Where the characters of the line may join across the edges of a hit, the key is
  // counted by walks (see KeysAfterHit).
  const bool ends_inside = facts.replace_ends_inside || line_not_whole_;
  next_.clear();
  std::uint32_t copied = 0;  // the old line before this has gone into next_
  std::uint32_t bound = 0;   // a known character boundary of the old line
  std::uint32_t pos = 0;     // where the search goes on
  std::uint64_t hits = 0;
  while (std::uint64_t{pos} + find_length <= old_length) {
    const std::int64_t found = search.Next(pos);
    if (found < 0) break;
    const auto x = static_cast<std::uint32_t>(found);
    if (utf8_ ? !Utf8Occurrence(search.old, old_length, bound, x, find_length)
              : !AtBoundary(search.old, &bound, x)) {
      pos = x + 1;
      continue;
    }
    if (replace_length > find_length) {
      const std::uint64_t grow = replace_length - find_length;
      const std::uint64_t after = old_length + (hits + 1) * grow;
      while (after >= Work->BlockSize) {
        if (!AskGrowWork(after - grow, out)) return false;
        search.old = Work->Block;
      }
    }
    next_.append(search.old + copied, x - copied);
    if (replace_length > 0) next_.append(replace, replace_length);
    copied = x + find_length;
    pos = copied;
    bound = copied;
    ++hits;
    ++entry.Count;

    // A replacement that ends inside a character joins its last byte with the byte that
    // follows it, so the characters after a hit are no longer those of the old line: the
    // key is then counted by walks.
    const std::uint64_t present =
        ends_inside ? KeysAfterHit(search.old, old_length, copied, key, hits == 1)
                    : keys_at_start + hits * facts.replace_keys - hits * facts.find_keys;
    if (present == 0) break;
  }
  if (hits == 0) return true;

  next_.append(search.old + copied, old_length - copied);
  TakeNewLine(search.find, find_length, replace, replace_length, ends_inside, hits);
  // A replacement that is not valid UTF-8 leaves a line that is not either.
  if (utf8_ && facts.replace_ends_inside) line_not_whole_ = true;
  return true;
}

bool CMem::ChooseRareByte(Occurrences* search) {
  if (!byte_counts_valid_) {
    byte_counts_.fill(0);
    for (std::uint32_t i = 0; i < search->old_length; ++i) {
      ++byte_counts_[static_cast<unsigned char>(search->old[i])];
    }
    byte_counts_valid_ = true;
  }
  const char* find = search->find;
  std::uint32_t rare_at = 0;
  for (std::uint32_t j = 1; j < search->find_length; ++j) {
    if (byte_counts_[static_cast<unsigned char>(find[j])] <
        byte_counts_[static_cast<unsigned char>(find[rare_at])]) {
      rare_at = j;
    }
  }
  if (byte_counts_[static_cast<unsigned char>(find[rare_at])] == 0) return false;
  search->rare_at = rare_at;
  search->by_rare_byte = true;
  return true;
}

// The counts of the old line's suffixes are made at the first hit; the walk over next_
// goes on from where the previous hit left it.
std::uint64_t CMem::KeysAfterHit(const char* old, std::uint32_t old_length, std::uint32_t copied,
                                 std::uint32_t key, bool first_hit) {
  if (utf8_) return KeysAfterHitUtf8(old, old_length, copied, key, first_hit);
  if (first_hit) {
    suffix_keys_.assign(std::size_t{old_length} + 2, 0);
    for (std::uint32_t y = old_length; y-- > 0;) {
      if (!IsLead(old[y])) {
        suffix_keys_[y] = (static_cast<unsigned char>(old[y]) == key) + suffix_keys_[y + 1];
      } else if (y + 1 < old_length) {
        suffix_keys_[y] = (KeyOf(old[y], old[y + 1]) == key) + suffix_keys_[y + 2];
      }  // a lead byte that ends the line is no character: 0
    }
    walked_ = 0;
    walked_keys_ = 0;
    pending_lead_ = -1;
  }
  for (; walked_ < next_.size(); ++walked_) {
    const char c = next_[walked_];
    if (pending_lead_ >= 0) {
      walked_keys_ += KeyOf(static_cast<char>(pending_lead_), c) == key;
      pending_lead_ = -1;
    } else if (IsLead(c)) {
      pending_lead_ = static_cast<unsigned char>(c);
    } else {
      walked_keys_ += static_cast<unsigned char>(c) == key;
    }
  }
  if (pending_lead_ < 0) return walked_keys_ + suffix_keys_[copied];
  if (copied < old_length) {
    return walked_keys_ + (KeyOf(static_cast<char>(pending_lead_), old[copied]) == key) +
           suffix_keys_[copied + 1];
  }
  return walked_keys_;  // the line ends with that lead byte
}

// In UTF-8 a character of next_ may take up to three bytes of the old line after it. The
// characters of next_ that have four bytes after their start within next_ are walked once;
// the last few bytes are walked with the old line's next bytes behind them each time.
std::uint64_t CMem::KeysAfterHitUtf8(const char* old, std::uint32_t old_length,
                                     std::uint32_t copied, std::uint32_t key, bool first_hit) {
  if (first_hit) {
    suffix_keys_.assign(std::size_t{old_length} + 2, 0);
    const char* end = old + old_length;
    for (std::uint32_t y = old_length; y-- > 0;) {
      const std::size_t n = Utf8Traits::CharLength(old + y, end);
      suffix_keys_[y] = (Utf8Traits::Key(old + y, n) == key) + suffix_keys_[y + n];
    }
    walked_ = 0;
    walked_keys_ = 0;
  }
  const char* built = next_.data();
  const std::size_t size = next_.size();
  while (walked_ + 4 <= size) {
    const std::size_t n = Utf8Traits::CharLength(built + walked_, built + size);
    walked_keys_ += Utf8Traits::Key(built + walked_, n) == key;
    walked_ += n;
  }
  char joined[8];
  const std::size_t tail = size - walked_;
  const std::size_t ahead = std::min<std::size_t>(4, old_length - copied);
  std::memcpy(joined, built + walked_, tail);
  std::memcpy(joined + tail, old + copied, ahead);
  std::uint64_t keys = walked_keys_;
  std::size_t t = 0;
  while (t < tail) {
    const std::size_t n = Utf8Traits::CharLength(joined + t, joined + tail + ahead);
    keys += Utf8Traits::Key(joined + t, n) == key;
    t += n;
  }
  return keys + suffix_keys_[copied + (t - tail)];
}

void CMem::TakeNewLine(const char* find, std::uint32_t find_length, const char* replace,
                       std::uint32_t replace_length, bool ends_inside, std::uint64_t hits) {
  if (byte_counts_valid_) {
    for (std::uint32_t j = 0; j < find_length; ++j) {
      byte_counts_[static_cast<unsigned char>(find[j])] -= static_cast<std::uint32_t>(hits);
    }
    for (std::uint32_t j = 0; j < replace_length; ++j) {
      byte_counts_[static_cast<unsigned char>(replace[j])] += static_cast<std::uint32_t>(hits);
    }
  }
  if (ends_inside) {
    ClearKeys(Work->Block, Work->Used);
  } else {
    EachKey(find, find_length, [&](std::uint32_t k) {
      key_counts_[k] = static_cast<std::uint32_t>(key_counts_[k] - hits);
    });
    EachKey(replace, replace_length, [&](std::uint32_t k) {
      if (key_counts_[k] == 0) KeyAppeared(k);
      key_counts_[k] = static_cast<std::uint32_t>(key_counts_[k] + hits);
    });
  }
  // Cannot fail: every hit was checked against BlockSize.
  Work->Assign(next_.data(), next_.size());
  if (ends_inside) CountKeys(Work->Block, Work->Used);
  if (pairs_kept_) {
    pairs_kept_ = Work->Used < kLongLine;
    if (pairs_kept_) AddPairs(Work->Block, Work->Used);
  }
}

bool CMem::AskGrowWork(std::uint64_t used_now, LineSink& out) {
  if (options_.growth == nullptr ||
      !options_.growth->MayGrow(BufferGrowth::Buffer::kWork, out.Name(),
                                std::int64_t{out.CompletedLines()} + 1, Work->BlockSize,
                                options_.work_kb)) {
    return false;
  }
  // Work follows the output buffer. When that is smaller than the line itself, Work would
  // lose part of the line; it then grows by one step from its present size instead.
  const std::uint64_t step = KbToBytes(options_.work_kb);
  std::uint64_t size = std::uint64_t{out.BufferCapacity()} + step;
  if (size <= used_now) size = std::uint64_t{Work->BlockSize} + step;
  // A growth the user asked for that memory refuses is said, never silent.
  if (!Work->Reallocate(size)) {
    Report(EngineError::kStoreNotCreated, ErrorDetail::Text("Work"));
    return false;
  }
  return out.Resize(Work->BlockSize);
}
