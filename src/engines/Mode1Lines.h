// The mode 1 engine's two ways over a line, behind one call: the cascade (Mode1Cascade.h)
// where the dictionary and the line allow it, the character walk (CharacterWalk.h)
// otherwise. Both are compiled for every row of the charset table; the run's set picks
// one pair of them when the first line comes (MakeMode1Lines), so no loop asks which set
// it walks.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "memory/CBag.h"
#include "memory/CWork.h"
#include "memory/RecordIndex.h"

class Charset;
class LineProgress;
class LineSink;

/// What the two ways work with: the engine's stores, its progress display (may be null),
/// and its growth of Work: grow_work asks the growth question for the line, whose length
/// at that point of the replacements is used_now; on Yes Work and the output's buffer
/// grow, and it returns true; false after No or a refusal of memory (with its message).
struct Mode1Stores {
  CWIndex1& index;
  CBag& finds;
  CBag& replacements;
  CWork& work;
  LineProgress* progress;
  std::function<bool(std::uint64_t used_now, LineSink& out)> grow_work;
};

class Mode1Lines {
 public:
  virtual ~Mode1Lines() = default;

  /// Applies every entry to line (which is below Work's size) and sets *result to the new
  /// line, valid until the next call; with counter, shows the entry counter. False after a
  /// message, a declined question or an abort. The entries may have grown since the last
  /// call: what is built from them is then built again.
  virtual bool Replace(std::string_view line, bool counter, LineSink& out,
                       std::string_view* result) = 0;
};

/// The two ways compiled for charset. The stores must outlive the object.
std::unique_ptr<Mode1Lines> MakeMode1Lines(const Charset& charset, const Mode1Stores& stores);
