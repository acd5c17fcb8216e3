// Replacement engine of MODE 1 (and of every MODE other than 2 and 3).
//
// The entries apply one after another, in dictionary order, each over the whole line, so
// every entry sees what the earlier ones made of it. Within one entry the occurrences are
// replaced from left to right without overlap, matches start only at character boundaries,
// and the text an entry inserted is never searched again by that entry. An entry whose
// first character does not occur in the line is skipped. Examples (entries in order):
//
//   a -> b, b -> c    on "ab"    gives "cc"     (the second sees "bb")
//   aa -> x           on "aaa"   gives "xa"
//   a -> aa           on "aaa"   gives "aaaaaa" (inserted text is not searched again)
//   A -> Z            on 0x83 0x41 leaves it    (in CP932 0x41 is a trail byte there)
//
// Two ways reach the results, the results, counts, messages and questions of the plain
// algorithm that splices each hit into the line and marks the present characters again
// after every splice: the cascade (Mode1Cascade.h) when no replacement joins with the
// bytes around it, and the character walk (CharacterWalk.h) for the other dictionaries
// and lines. Mode1Lines.h picks between them; this class keeps the stores and the work
// block, and asks the growth question when a line outgrows Work.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "engines/EngineBase.h"
#include "engines/Mode1Lines.h"
#include "memory/CWork.h"
#include "memory/RecordIndex.h"

class CMsg;
class LineProgress;

class CMem : public EngineBase {
 public:
  /// Neither msg nor progress is owned; both must outlive the engine, as must
  /// options.growth. msg and progress may be null (no messages; no progress display).
  /// Creates no store yet.
  CMem(const EngineOptions& options, CMsg* msg, LineProgress* progress);
  ~CMem() override;

  /// Replaces the line in Work, which keeps pace with the input's buffer and always
  /// exceeds the line; a line that outgrows Work asks whether Work and the output's buffer
  /// may grow by OUTBUF.
  bool ReplaceLine(std::string_view line, const LineContext& context, LineSink& out) override;
  std::uint32_t LoadedEntries() const override;
  std::uint32_t CountedEntries() const override;
  CountListEntry CountedEntry(std::uint32_t index) override;

  /// The size of Work in bytes; 0 before the stores exist.
  std::uint32_t WorkBlockSize() const { return Work ? Work->BlockSize : 0; }

  std::unique_ptr<CWIndex1> WIndex;
  std::unique_ptr<CWork> Work;

 private:
  // DictionaryTarget: creates WIndex (entry_count entries), Bag1 and Bag2 (bag_size bytes
  // each), Work (OUTBUF kilobytes).
  bool Prepare(std::uint64_t bag_size, std::uint32_t entry_count) override;
  bool StoreEntry(const char* find, std::uint32_t find_length, const char* replace,
                  std::uint32_t replace_length) override;
  bool ShrinkIndexes() override;

  // Grows Work to size bytes, keeping its content; a size not above the present one
  // changes nothing. False (no message) when memory is refused or Work is missing.
  bool GrowWork(std::uint64_t size);
  // The growth question; on Yes Work and the output buffer grow. used_now is the length of
  // the line at this point of the replacements.
  bool AskGrowWork(std::uint64_t used_now, LineSink& out);

  // The two ways over a line, made for the run's character set at the first line.
  std::unique_ptr<Mode1Lines> lines_;
};
