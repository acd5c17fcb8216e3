// The mode 1 cascade over one text: the entries apply one after another in dictionary
// order, each to the whole text as the earlier ones left it, replacing every occurrence
// that starts at a character boundary, from left to right and without overlap; the text an
// entry inserted is not searched again by that entry.
//
// Only entries that occur are visited. One overlapping scan of the text (OverlapAutomaton)
// tells which entries occur in it; after an entry replaced, the neighbourhood of each
// inserted text (the longest find text less one byte on each side) is scanned again, and
// the later entries found there join the queue. An entry whose occurrence an earlier entry
// destroyed is still visited and finds nothing.
//
// The rule holds as long as no replacement ends inside a character (then the character
// boundaries of the text never move: the text before a replacement, the replacement and
// the text after it are each whole characters). The caller keeps other dictionaries away.
// In UTF-8 the text and every replacement must be valid UTF-8, and an occurrence must also
// end at a character boundary; the automaton may then find occurrences at any byte. A line
// that is not valid is checked only when something occurs in it, and is handed back.
//
//   entries  a -> ab,  bb -> c   on "aba"   gives "acab"  (the second sees "abbab")
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "memory/Entries.h"
#include "platform/Charset.h"

class OverlapAutomaton;

class CascadePass {
 public:
  /// Where the texts of the entries lie: entry i is entries[i], its find text at
  /// finds + FindOffset, its replacement at replacements + ReplaceOffset.
  struct Texts {
    const Entry1* entries = nullptr;
    const char* finds = nullptr;
    const char* replacements = nullptr;
  };

  /// Told of every replacement before it is made, with the text's length before and after
  /// it. False stops the pass (the text is then left half done).
  class HitSink {
   public:
    virtual ~HitSink() = default;
    virtual bool Hit(std::uint32_t entry, std::uint64_t length_before,
                     std::uint64_t length_after) = 0;
  };

  /// automaton holds the find texts of the entries (text i of entry i); it is not owned
  /// and must outlive the pass, as must the entries of every Run.
  CascadePass(const OverlapAutomaton& automaton, std::uint32_t entry_count,
              const Charset& charset = Charset::Cp932());

  /// How a Run ended.
  enum class Outcome {
    kDone,      // every entry applied
    kStopped,   // hits refused a replacement
    kNotWhole,  // UTF-8: some entry occurs, and the line is not valid UTF-8 throughout;
                // nothing was applied, the line needs the character walk
  };

  /// Applies every entry to line, which starts at a character boundary; *result shows the
  /// new text until the next call (line itself when no entry occurs in it). In UTF-8 the
  /// line's validity is checked only when some entry occurs in it, unless the caller
  /// knows it to be valid (whole_known).
  Outcome Run(std::string_view line, const Texts& texts, HitSink& hits, std::string_view* result,
              bool whole_known = false);

 private:
  void Queue(std::uint32_t entry);
  std::uint32_t Pop();
  bool ApplyEntry(std::uint32_t entry, std::string& text, const Texts& texts, HitSink& hits);
  // Scans the neighbourhood of the texts the entry inserted (at edits_, insert_length
  // bytes each) and queues the later entries that occur there.
  void Rescan(const std::string& text, std::uint32_t entry, std::uint32_t insert_length);

  const OverlapAutomaton& automaton_;
  const bool utf8_;
  // The entries waiting for their turn: a heap (lowest first) and one bit per entry.
  std::vector<std::uint32_t> heap_;
  std::vector<std::uint64_t> queued_;
  // The occurrences the first scan of the text found (when there were few), good while no
  // entry has replaced anything: the first entry applied needs no search.
  struct Found {
    std::uint32_t entry;
    std::uint32_t end;
  };
  static constexpr std::size_t kFoundKept = 64;
  std::vector<Found> found_;
  bool pristine_ = false;
  // The text as the entries so far left it; the text being built by an entry, and where
  // its replacements start in it.
  std::string text_;
  std::string next_;
  std::vector<std::uint32_t> edits_;
};
