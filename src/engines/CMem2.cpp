// Tested by CMem2_test.cpp (against a literal implementation of the bucket walk) and the
// mode 2 end-to-end tests.
//
// A line that is not long is scanned, not walked: the start filter tests every byte
// position (in blocks, without waiting for the character walk), and only where it lets a
// position through does the engine ask whether the position begins a character of the walk
// (the character set's cursor) and, if so, which entry the bucket tried in dictionary order would
// give first (the trie). Those questions come in ascending order of position, so the first answer
// is the walk's next match; the bytes before it go out as one run.
//
// A long line shows every character start whose byte starts an entry, so it is walked
// character by character. Before anything that the user can see at a position (the
// position label, a message) the pending run is written, so the writer meets the bytes in
// the same order as with a copy per character.
#include "engines/CMem2.h"

#include <new>
#include <string_view>
#include <vector>

#include "engines/LineProgress.h"
#include "fileio/LineSink.h"
#include "platform/Charset.h"

CMem2::CMem2(const EngineOptions& options, CMsg* msg, LineProgress* progress)
    : EngineBase(options, msg, progress) {
  charset_.Visit([this](auto traits) {
    using Traits = decltype(traits);
    scan_ = &CMem2::ScanLine<Traits>;
    walk_ = &CMem2::WalkLine<Traits>;
    return 0;
  });
}

CMem2::~CMem2() = default;

bool CMem2::Prepare(std::uint64_t bag_size, std::uint32_t entry_count) {
  return CreateBags(bag_size) &&
         (!options_.count_list || CreateStore(CountIndex, "WIndex", entry_count));
}

std::uint32_t CMem2::CountedEntries() const { return CountIndex ? CountIndex->RecordCount : 0; }

CountListEntry CMem2::CountedEntry(std::uint32_t index) {
  return LiteralCountListEntry(CountIndex->Entries()[index], *Bag1, Bag2.get());
}

bool CMem2::StoreEntry(const char* find, std::uint32_t find_length, const char* replace,
                       std::uint32_t replace_length) {
  const char* stored_find = Bag1->Add(find, find_length);
  if (stored_find == nullptr) {
    Report(EngineError::kStoreFull, ErrorDetail::Text("Bag1"));
    return false;
  }
  Entry2 record;
  record.FindOffset = Bag1->OffsetOf(stored_find);
  record.FindLength = find_length;
  if (replace_length > 0) {
    const char* stored_replace = Bag2->Add(replace, replace_length);
    if (stored_replace == nullptr) {
      Report(EngineError::kStoreFull, ErrorDetail::Text("Bag2"));
      return false;
    }
    record.ReplaceOffset = Bag2->OffsetOf(stored_replace);
    record.ReplaceLength = replace_length;
  }

  Slot& slot = FirstByteTable[static_cast<unsigned char>(find[0])];
  // A slot's index is made with its first entry.
  if (!CreateStore(slot.Index, "WIndex", options_.dictionary.entries)) {
    return false;
  }
  Entry2* entry = slot.Index->AddEntry(&record);
  if (entry == nullptr) {
    Report(EngineError::kStoreFull, ErrorDetail::Text("WIndex"));
    return false;
  }
  ++slot.Count;
  ++entry_count_;

  if (options_.count_list && CountIndex) {
    CountEntry counted;
    counted.FindOffset = record.FindOffset;
    counted.ReplaceOffset = record.ReplaceOffset;
    counted.FindLength = record.FindLength;
    counted.ReplaceLength = record.ReplaceLength;
    const CountEntry* stored = CountIndex->AddEntry(&counted);
    if (stored == nullptr) {
      Report(EngineError::kStoreFull, ErrorDetail::Text("WIndex"));
      return false;
    }
    entry->CountPosition = CountIndex->OffsetOf(stored);
  }
  return true;
}

bool CMem2::ShrinkIndexes() {
  const std::uint32_t entries = options_.dictionary.entries;
  for (Slot& slot : FirstByteTable) {
    if (!slot.Index || slot.Index->RecordCount >= entries) continue;
    if (!slot.Index->Reallocate(std::uint64_t{slot.Index->RecordCount} * sizeof(Entry2))) {
      Report(EngineError::kSlotsNotFitted);
      return false;
    }
  }
  return BuildLookup();
}

bool CMem2::BuildLookup() {
  try {
    std::vector<FirstMatchTrie::Text> texts;
    std::vector<std::string_view> finds;
    texts.reserve(entry_count_);
    finds.reserve(entry_count_);
    for (const Slot& slot : FirstByteTable) {
      if (!slot.Index) continue;
      const Entry2* records = slot.Index->Entries();
      // Within a slot the rank is the dictionary order; slots never meet in the trie, as
      // their texts differ in the first byte.
      for (std::uint32_t i = 0; i < slot.Index->RecordCount; ++i) {
        finds.emplace_back(Bag1->TextAt(records[i].FindOffset), records[i].FindLength);
        texts.push_back({finds.back(), i});
      }
    }
    // Where four bytes are little more than one character (UTF-8), the filter and the
    // trie's table are keyed on six.
    const bool wide = charset_.IsSelfSynchronizing();
    filter_.Build(finds, wide);
    trie_.Build(std::move(texts), wide ? 6 : 4);
  } catch (const std::bad_alloc&) {
    filter_.Clear();
    trie_.Clear();
    Report(EngineError::kStoreNotCreated, ErrorDetail::Text("WIndex"));
    return false;
  }
  for (int b = 0; b < 256; ++b) starts_[b] = trie_.Starts(static_cast<unsigned char>(b));
  counting_ = options_.count_list && CountIndex;
  return true;
}

bool CMem2::Copy(LineSink& out, const unsigned char* from, std::uint32_t n, bool* written) {
  if (n == 0) return true;
  if (!out.Write(reinterpret_cast<const char*>(from), n)) return false;
  *written = true;
  return true;
}

bool CMem2::ReplaceLine(std::string_view line, const LineContext& context, LineSink& out) {
  const auto length = static_cast<std::uint32_t>(line.size());
  const bool long_line =
      progress_ != nullptr &&
      progress_->BeginLine(length, context.number, entry_count_, LineWork::kPositions);
  bool written = false;
  const bool ok = (this->*(long_line ? walk_ : scan_))(line, context, out, &written);
  return ok && FinishLine(context, out, written);
}

bool CMem2::WriteMatch(LineSink& out, const unsigned char* at, std::uint32_t rank, bool* written) {
  const Entry2& entry = FirstByteTable[at[0]].Index->Entries()[rank];
  if (entry.ReplaceLength > 0) {
    if (!out.Write(Bag2->TextAt(entry.ReplaceOffset), entry.ReplaceLength)) return false;
    *written = true;
  }
  if (counting_) {
    reinterpret_cast<CountEntry*>(CountIndex->Block + entry.CountPosition)->Count += 1;
  }
  return true;
}

std::uint32_t CMem2::MatchLength(const unsigned char* at, std::uint32_t rank) const {
  return FirstByteTable[at[0]].Index->Entries()[rank].FindLength;
}

template <class Traits>
std::uint32_t CMem2::Match(const unsigned char* line, std::uint32_t length,
                           std::uint32_t pos) const {
  const auto* text = reinterpret_cast<const char*>(line);
  auto ends_whole = [&](std::size_t n) {
    return Traits::Cursor::EndsAt(text, length, pos, pos + n);
  };
  const std::uint32_t rank = trie_.Find(line + pos, length - pos);
  if (rank == FirstMatchTrie::kNoMatch || ends_whole(MatchLength(line + pos, rank))) return rank;
  return trie_.FindAccepted(line + pos, length - pos, ends_whole);
}

template <class Traits>
std::uint32_t CMem2::NextCharacter(const unsigned char* line, std::uint32_t length,
                                   std::uint32_t pos) {
  // A lead byte takes the next byte along, also past the end of the line.
  if constexpr (Traits::kLeadTrail) return pos + (Traits::IsLead(line[pos]) ? 2 : 1);
  const auto* text = reinterpret_cast<const char*>(line);
  return pos + static_cast<std::uint32_t>(Traits::CharLength(text + pos, text + length));
}

template <class Traits>
bool CMem2::ScanLine(std::string_view text, const LineContext& context, LineSink& out,
                     bool* written) {
  const auto length = static_cast<std::uint32_t>(text.size());
  const auto* line = reinterpret_cast<const unsigned char*>(text.data());
  typename Traits::Cursor cursor;
  std::uint32_t run = 0;  // start of the bytes not yet written, where the walk restarted
  std::uint32_t pos = 0;
  for (;;) {
    pos = static_cast<std::uint32_t>(filter_.Next(line, pos, length));
    if (pos == length) break;
    // The filter tests every byte; the walk only tries character starts.
    std::uint32_t rank = FirstMatchTrie::kNoMatch;
    if (cursor.IsStart(text.data(), length, pos)) rank = Match<Traits>(line, length, pos);
    if (rank == FirstMatchTrie::kNoMatch) {
      ++pos;
      continue;
    }
    if (!Copy(out, line + run, pos - run, written)) return false;
    if (!WriteMatch(out, line + pos, rank, written)) return false;
    pos += MatchLength(line + pos, rank);
    run = pos;
    cursor.Reset(pos);
  }
  if (!cursor.IsStart(text.data(), length, length)) {
    // The line ends inside a character.
    if (!Copy(out, line + run, length - 1 - run, written)) return false;
    Report(EngineError::kInputLine, ErrorDetail::At(context));
    return false;
  }
  return Copy(out, line + run, length - run, written);
}

template <class Traits>
bool CMem2::WalkLine(std::string_view text, const LineContext& context, LineSink& out,
                     bool* written) {
  const auto length = static_cast<std::uint32_t>(text.size());
  const auto* line = reinterpret_cast<const unsigned char*>(text.data());
  std::uint32_t pos = 0;
  std::uint32_t run = 0;  // start of the bytes not yet written
  while (pos < length) {
    // Characters that start no entry.
    while (pos < length && !starts_[line[pos]]) pos = NextCharacter<Traits>(line, length, pos);
    if (pos > length) {
      // The line ends inside a character.
      if (!Copy(out, line + run, length - 1 - run, written)) return false;
      Report(EngineError::kInputLine, ErrorDetail::At(context));
      return false;
    }
    if (pos == length) break;

    if (!Copy(out, line + run, pos - run, written)) return false;
    run = pos;
    if (!progress_->ShowPosition(pos)) return false;
    const std::uint32_t rank = Match<Traits>(line, length, pos);
    if (rank == FirstMatchTrie::kNoMatch) {
      pos = NextCharacter<Traits>(line, length, pos);
      if (pos > length) {
        Report(EngineError::kInputLine, ErrorDetail::At(context));
        return false;
      }
      continue;
    }
    if (!WriteMatch(out, line + pos, rank, written)) return false;
    pos += MatchLength(line + pos, rank);
    run = pos;
  }
  return Copy(out, line + run, length - run, written);
}
