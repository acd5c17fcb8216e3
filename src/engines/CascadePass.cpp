// Tested by CascadePass_test.cpp and through the mode 1 engine (CMem_test.cpp, against a
// plain implementation of the rule kept in the tests).
#include "engines/CascadePass.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "engines/OverlapAutomaton.h"
#include "platform/Cp932.h"
#include "platform/Utf8.h"

namespace {

inline bool IsLead(char c) { return cp932::IsLeadByte(static_cast<unsigned char>(c)); }

// Whether position x of text is a character boundary, given a boundary *bound <= x. The
// position after a byte that is no lead byte is always one, and a run of lead-range bytes
// pairs up from its start. Moves *bound to the boundary at or just after x, so that a
// left-to-right search looks at every byte at most twice.
bool AtBoundary(const char* text, std::size_t* bound, std::size_t x) {
  std::size_t y = x;
  while (y > *bound && IsLead(text[y - 1])) --y;
  const bool at = ((x - y) & 1) == 0;
  *bound = at ? x : x + 1;
  return at;
}

// In valid UTF-8 an occurrence of n bytes at x is one of whole characters when neither its
// first byte nor the byte after it is a continuation byte.
bool WholeUtf8Characters(const char* text, std::size_t length, std::size_t x, std::size_t n) {
  auto continuation = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; };
  return !continuation(text[x]) && (x + n == length || !continuation(text[x + n]));
}

// The first character boundary at or after x.
std::size_t BoundaryFrom(const std::string& text, std::size_t x) {
  std::size_t bound = 0;
  return AtBoundary(text.data(), &bound, x) ? x : x + 1;
}

// The first place at or after from where find occurs in text[0, length), at any byte;
// length when there is none. Short find texts in short lines are found quickest by their
// first byte; longer ones go to memmem, which stays linear whatever the bytes.
std::size_t FindFrom(const char* text, std::size_t length, std::size_t from, const char* find,
                     std::size_t find_length) {
  if (find_length > length || from > length - find_length) return length;
  if (find_length > 16) {
    const void* hit = memmem(text + from, length - from, find, find_length);
    return hit == nullptr ? length : static_cast<std::size_t>(static_cast<const char*>(hit) - text);
  }
  const std::size_t last = length - find_length;
  while (from <= last) {
    const void* hit = std::memchr(text + from, find[0], last - from + 1);
    if (hit == nullptr) return length;
    const auto x = static_cast<std::size_t>(static_cast<const char*>(hit) - text);
    if (std::memcmp(text + x + 1, find + 1, find_length - 1) == 0) return x;
    from = x + 1;
  }
  return length;
}

}  // namespace

CascadePass::CascadePass(const OverlapAutomaton& automaton, std::uint32_t entry_count,
                         const Charset& charset)
    : automaton_(automaton),
      utf8_(charset.IsSelfSynchronizing()),
      queued_((std::size_t{entry_count} + 63) / 64, 0) {}

void CascadePass::Queue(std::uint32_t entry) {
  std::uint64_t& word = queued_[entry >> 6];
  const std::uint64_t bit = std::uint64_t{1} << (entry & 63);
  if ((word & bit) != 0) return;
  word |= bit;
  heap_.push_back(entry);
  std::push_heap(heap_.begin(), heap_.end(), std::greater<>());
}

std::uint32_t CascadePass::Pop() {
  std::pop_heap(heap_.begin(), heap_.end(), std::greater<>());
  const std::uint32_t entry = heap_.back();
  heap_.pop_back();
  queued_[entry >> 6] &= ~(std::uint64_t{1} << (entry & 63));
  return entry;
}

CascadePass::Outcome CascadePass::Run(std::string_view line, const Texts& texts, HitSink& hits,
                                      std::string_view* result, bool whole_known) {
  found_.clear();
  automaton_.Scan(line.data(), line.size(), [this](std::uint32_t e, std::size_t end) {
    Queue(e);
    if (found_.size() <= kFoundKept) found_.push_back({e, static_cast<std::uint32_t>(end)});
  });
  *result = line;
  if (heap_.empty()) return Outcome::kDone;
  if (utf8_ && !whole_known && !utf8::IsWhole(line.data(), line.size())) {
    while (!heap_.empty()) Pop();
    return Outcome::kNotWhole;
  }
  pristine_ = found_.size() <= kFoundKept;
  text_.assign(line.data(), line.size());
  while (!heap_.empty()) {
    if (!ApplyEntry(Pop(), text_, texts, hits)) {
      while (!heap_.empty()) Pop();
      return Outcome::kStopped;
    }
  }
  *result = text_;
  return Outcome::kDone;
}

// The occurrences are searched in the text as it was when the entry began; after a hit
// the search goes on right after the find text, which is where the rule goes on after the
// inserted text. The new text is built beside the old one and takes its place at the end.
bool CascadePass::ApplyEntry(std::uint32_t entry, std::string& text, const Texts& texts,
                             HitSink& hits) {
  const Entry1& e = texts.entries[entry];
  const std::size_t find_length = e.FindLength;
  const std::size_t replace_length = e.ReplaceLength;
  const std::size_t length = text.size();
  if (find_length == 0 || find_length > length) return true;
  const char* find = texts.finds + e.FindOffset;
  const char* replace = replace_length > 0 ? texts.replacements + e.ReplaceOffset : nullptr;
  const char* old = text.data();

  next_.clear();
  edits_.clear();
  std::size_t copied = 0;  // the old text before this has gone into next_
  std::size_t bound = 0;   // a known character boundary of the old text
  std::size_t pos = 0;     // where the search goes on
  std::uint64_t now = length;
  std::size_t next_found = 0;  // in found_, while the text is as the scan saw it
  while (pos + find_length <= length) {
    std::size_t x;
    if (pristine_) {
      while (next_found < found_.size() &&
             (found_[next_found].entry != entry || found_[next_found].end - find_length < pos)) {
        ++next_found;
      }
      if (next_found == found_.size()) break;
      x = found_[next_found].end - find_length;  // in CP932 a character boundary
      if (utf8_ && !WholeUtf8Characters(old, length, x, find_length)) {
        pos = x + 1;
        continue;
      }
    } else {
      x = FindFrom(old, length, pos, find, find_length);
      if (x == length) break;
      if (utf8_ ? !WholeUtf8Characters(old, length, x, find_length) : !AtBoundary(old, &bound, x)) {
        pos = x + 1;
        continue;
      }
    }
    const std::uint64_t after = now - find_length + replace_length;
    if (!hits.Hit(entry, now, after)) return false;
    now = after;
    next_.append(old + copied, x - copied);
    edits_.push_back(static_cast<std::uint32_t>(next_.size()));
    if (replace_length > 0) next_.append(replace, replace_length);
    copied = pos = bound = x + find_length;
  }
  if (edits_.empty()) return true;
  pristine_ = false;
  next_.append(old + copied, length - copied);
  text.swap(next_);
  Rescan(text, entry, static_cast<std::uint32_t>(replace_length));
  return true;
}

// An occurrence that was not in the text before must overlap an inserted text, or take in
// the place where a deleted one was: it lies within the longest find text less one byte
// of it on either side, and starts before the inserted text ends (one that starts after
// it lies in text that was there before, whose entries are queued already). Windows that
// touch are scanned as one.
void CascadePass::Rescan(const std::string& text, std::uint32_t entry,
                         std::uint32_t insert_length) {
  const std::size_t reach = automaton_.MaxLength() - 1;
  const std::size_t length = text.size();
  auto from = [&](std::size_t at) { return at > reach ? at - reach : 0; };
  std::size_t i = 0;
  while (i < edits_.size()) {
    const std::size_t lo = from(edits_[i]);
    std::size_t hi = edits_[i] + insert_length + reach;
    while (i + 1 < edits_.size() && from(edits_[i + 1]) <= hi) {
      ++i;
      hi = edits_[i] + insert_length + reach;
    }
    ++i;
    hi = std::min(hi, length);
    const std::size_t start = utf8_ ? lo : BoundaryFrom(text, lo);
    if (start >= hi) continue;
    const std::size_t starts_end = edits_[i - 1] + insert_length;
    automaton_.Scan(
        text.data() + start, hi - start,
        [this, entry](std::uint32_t e, std::size_t) {
          if (e > entry) Queue(e);
        },
        starts_end > start ? starts_end - start : 0);
  }
}
