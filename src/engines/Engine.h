// The replacement engine of a run, as the run sees it: the same for every MODE.
//
// The run creates one engine with MakeEngine, which chooses by the options' mode (CMem for
// 1 and every other value, CMem2 for 2, CMem3 for 3). The engine never opens a file: the
// caller opens each dictionary and hands it over as a line source, hands each input line
// over as its bytes with a LineContext and the output as a line sink, and writes the count
// list from the counts the engine reports. Typical use:
//
//   std::unique_ptr<Engine> engine = MakeEngine(options, &msg, &progress);
//   engine->LoadDictionary(dictionary, size, DictionaryRole::kOnly);
//   engine->FinishDictionaries();
//   while (...) engine->ReplaceLine(line, context, output);   // each line of the input
//   for (i < engine->CountedEntries()) engine->CountedEntry(i);
//
// Every false return has shown its message (an abort and a declined question show none).
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "engines/EngineOptions.h"

class CMsg;
class LineProgress;
class LineSink;
class LineSource;

/// How one dictionary joins the entries (the loader sizes the engine's stores by it).
enum class DictionaryRole {
  kOnly,         // the settings' one dictionary
  kFirstOfList,  // the first of a list
  kLaterOfList,  // a later one of a list
};

/// What the engine is told of an input line besides its bytes.
struct LineContext {
  std::string_view file;      // the input's name (run's character set), for messages
  std::int32_t number = 0;    // the line's number in the input, from 1
  bool unterminated = false;  // the input's last line, with no line end after it
  /// The input's buffer grew to this many bytes while the line was read (0: it did not);
  /// a work block that must hold any line keeps pace with it.
  std::uint32_t grown_to = 0;
};

/// One entry as the count list sees it.
struct CountListEntry {
  std::string_view Find;     // the find text (run's character set)
  std::string_view Replace;  // the replacement bytes after unescaping; empty when deleting
  std::uint32_t Count = 0;
};

class Engine {
 public:
  virtual ~Engine() = default;

  /// Reads the dictionary the caller opened, from its current line to its end, and adds
  /// its entries after those loaded before. size is the file's size in bytes.
  virtual bool LoadDictionary(LineSource& dictionary, std::uint64_t size, DictionaryRole role) = 0;
  /// After the last dictionary: fits the indexes to their entries (and creates the stores
  /// when no dictionary was loaded).
  virtual bool FinishDictionaries() = 0;
  /// Entries loaded so far: the first entry of the next dictionary of a list.
  virtual std::uint32_t LoadedEntries() const = 0;
  /// For a run whose files each keep the line end they have: the dictionaries loaded from
  /// now on are read with dictionary (as DICT_LF), and input stands for IN_LF from now on
  /// (the line end after a replaced line, and the bytes of \n in the replacements of those
  /// dictionaries).
  virtual void SetLineEnds(LineEnd input, LineEnd dictionary) = 0;

  /// Whether empty input lines go to ReplaceLine (mode 3, whose expressions may match an
  /// empty line); otherwise the caller writes them itself.
  virtual bool TakesEmptyLines() const = 0;
  /// Replaces one input line (its bytes without the line end) and writes the result, with
  /// its line end, to out. False after a message, a declined question or an abort.
  virtual bool ReplaceLine(std::string_view line, const LineContext& context, LineSink& out) = 0;

  /// The entries of the count list, in dictionary order, and entry index of them. The
  /// views stay valid until the next call.
  virtual std::uint32_t CountedEntries() const = 0;
  virtual CountListEntry CountedEntry(std::uint32_t index) = 0;
};

/// The engine of options.mode. Neither msg nor progress is owned; both must outlive the
/// engine, as must options.growth; either may be null. Null after the message of a
/// regular-expression object that cannot be made, or after kStoreNotCreated naming the
/// engine ("CMem", "CMem2" or "CMem3") when memory is refused.
std::unique_ptr<Engine> MakeEngine(const EngineOptions& options, CMsg* msg, LineProgress* progress);
