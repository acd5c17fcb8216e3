// Writes the count list (.cnt) and, with NOZERO_DICTOUT, the new dictionary (.new) beside
// each dictionary, from the counts the run's engine reports in dictionary order.
//
// Count list: one line per entry, zero counts included:  find DELIM count
// New dictionary: one line per entry used at least once:  find DELIM replacement
// The find text gets a backslash before every delimiter character in it (found character by
// character); the replacement is put back into dictionary notation by the bag's Escape with
// DICT_LF. Every line ends with the line end of DICT_LF.
//
// Each file is written under a temporary name beside it ("_tmp<pid>.cnt", "_tmp<pid>.new")
// and renamed over it only when it is complete and on the disk, so a failure or a kill
// leaves the former list in place (and after a kill at most the temporary file). A list
// name that is a device, a fifo or a folder is written directly. With a comma as delimiter the
// entries a,b (count 3) and x\,y,z (count 0) give the count list a,3 and x\,y,0 and the new
// dictionary a,b alone.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "app/DictList.h"
#include "app/GrowthQuestion.h"
#include "engines/EngineErrors.h"
#include "memory/CBag.h"

class CFileOut;
class CIni;
class Charset;
class CMsg;
class Engine;
class FileSystem;

class CountListWriter {
 public:
  /// None of the objects is owned; all must outlive the writer. msg may be null. The files
  /// are created and written through files.
  CountListWriter(FileSystem& files, CIni& settings, CMsg* msg);

  /// Writes the files of every dictionary from the engine's counted entries: with
  /// dict_files, one pair per name, the entries from its FirstEntry up to the next name's
  /// (the last up to the end); without, one pair beside dict_name holding all entries.
  /// True when every file was created and written; false after the writer's message (if
  /// any) and then kCountListNotCreated, kCountListNotWritten, kNewDictionaryNotCreated or
  /// kNewDictionaryNotWritten, or kMemoryShortage when memory ran short, and without a
  /// message when a termination signal arrived. The pairs written before a failure stay;
  /// the failing pair's former files are kept, and its temporary files go.
  bool Write(const DictList* dict_files, const std::string& dict_name, Engine& engine);

  /// The find text with a backslash before every delimiter character (walked by the
  /// characters of charset).
  static std::string EscapeFind(std::string_view find, char delimiter, const Charset& charset);

 private:
  /// One dictionary's pair, from its temporary files renamed over the lists.
  bool WritePair(const std::string& dictionary, CFileOut& cnt, CFileOut* dict, std::uint32_t start,
                 std::uint32_t end, Engine& engine);
  struct ListNames {
    std::string name;     // the file replaced: the list, or the file its symlink leads to
    std::string writing;  // written first: "_tmp<pid>" and the extension beside the name
  };
  /// Both names of a list; both are the list's own when something that is no regular file
  /// has its name.
  ListNames NamesOf(const std::string& list);
  bool WriteRange(CFileOut& cnt, CFileOut* dict, std::uint32_t start, std::uint32_t end,
                  Engine& engine);
  bool Finish(CFileOut& writer, EngineError error);

  FileSystem& files_;
  CIni& ini_;
  CMsg* msg_;
  EngineErrors errors_;
  GrowthQuestion growth_;  // before a list's buffer grows for a long line
  CBag escaper_{0};        // puts replacements back into dictionary notation
  std::string line_;
};
