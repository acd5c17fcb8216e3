// The replacement engine of a run, as the run sees it: the same for every MODE.
//
// The run creates one engine with MakeEngine, which chooses by MODE (CMem for 1 and every
// other value, CMem2 for 2, CMem3 for 3). The engine never opens a file: the caller opens
// each dictionary and hands it over as a line source, hands each input line over as a
// line source and the output as a line sink, and writes the count list from the counts the
// engine reports. Typical use:
//
//   std::unique_ptr<Engine> engine = MakeEngine(settings, &msg, &progress);
//   engine->LoadDictionary(dictionary, size, DictionaryRole::kOnly);
//   engine->FinishDictionaries();
//   while (...) engine->ReplaceLine(input, output);      // each line the input delivered
//   for (i < engine->CountedEntries()) engine->CountedEntry(i);
//
// Every false return has shown its message (an abort and a declined question show none).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

class CIni;
class CMsg;
class LineProgress;
class LineSink;
class LineSource;

/// How one dictionary joins the entries; it decides the sizes of the engine's stores.
enum class DictionaryRole {
  kOnly,         // the settings' one dictionary: stores sized for three quarters of it
  kFirstOfList,  // the first of a list: stores sized for the whole file
  kLaterOfList,  // a later one of a list: the stores grow at least by its size at a time
};

/// One entry as the count list sees it.
struct CountListEntry {
  std::string_view Find;     // the find text (CP932)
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
  /// Entries loaded so far, the first entry of the next dictionary of a list; none when
  /// the engine keeps no such number (mode 2 without COUNTLIST).
  virtual std::optional<std::uint32_t> LoadedEntries() const = 0;

  /// Replaces the line the input has just delivered and writes it, with its line end, to
  /// out. False after a message, a declined question or an abort.
  virtual bool ReplaceLine(const LineSource& input, LineSink& out) = 0;

  /// The entries of the count list, in dictionary order, and entry index of them. The
  /// views stay valid until the next call.
  virtual std::uint32_t CountedEntries() const = 0;
  virtual CountListEntry CountedEntry(std::uint32_t index) = 0;
};

/// The engine of the settings' MODE. None of the objects is owned; all must outlive the
/// engine; msg and progress may be null. Null after the message of a regular-expression
/// object that cannot be made, or after kStoreNotCreated naming the engine ("CMem",
/// "CMem2" or "CMem3") when memory is refused.
std::unique_ptr<Engine> MakeEngine(const CIni& settings, CMsg* msg, LineProgress* progress);
