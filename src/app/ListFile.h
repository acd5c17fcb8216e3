// A list file: Multi/autoexec.lst, which runs a batch without the dialog, and the .lst files
// the multi-file dialog saves and loads. One layout for both:
//
//   [In]                 [Dict]               [Out]
//   COUNT=2              COUNT=1              FOLDER=/out      REORG=1
//   I_0=/data/a.txt      D_0=/dict/d.txt      PREFIX=new_      IN_OUT=0
//   I_1=/data/b.txt                           SUFFIX=_r        NOBACKUP=0
//
// Sections and keys match in either letter case and the first of two wins; nothing is
// trimmed. COUNT and the switches are INI integers (a switch is on when it is a number
// other than 0; "YES" is off). An index below COUNT whose key is missing stands for an empty
// name. Written, each section is followed by one empty line and every line ends in CR LF.
// Texts are in the run's character set (CHARSET of the settings), read and written as
// they stand.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/MemIniFile.h"

class ListFile {
 public:
  /// The list file is read and written through files, its texts are of charset; both must
  /// outlive the object.
  ListFile(FileSystem& files, const Charset& charset) : file_(files, charset) {}

  /// The two lists of names.
  enum class Names {
    kInputs,        // [In], keys I_0 ...
    kDictionaries,  // [Dict], keys D_0 ...
  };

  /// The [Out] section: the output folder and the naming of the outputs.
  struct Output {
    std::string Folder;
    std::string Prefix;
    std::string Suffix;
    bool Reorg = false;     // recreate the inputs' folder tree below the folder
    bool InOut = false;     // overwrite every input in place
    bool NoBackup = false;  // with InOut: keep no backup
  };

  /// Reads the file at path (a name of the file system's) whole, when it exists; a missing file
  /// reads as empty. False when an existing file cannot be read or memory runs out.
  bool Open(const std::string& path);

  /// The names of a list for the dialog: one per index below COUNT, in index order, each
  /// empty when its key is missing. False when COUNT is above max_names (a list cannot
  /// hold them) or memory runs out.
  bool ReadNames(Names list, std::int32_t max_names, std::vector<std::string>* names) const;
  /// The names of a list for a run: as ReadNames, except that of the empty names only the
  /// first is kept. A run stops at its first empty name (the pass or the dictionary loading
  /// cannot open it), and an empty name passes every check the names before it passed, so
  /// the empty names after the first change nothing; leaving them out keeps any COUNT
  /// cheap: at most one name per line of the section, plus one. False when memory runs out.
  bool ReadNamesForRun(Names list, std::vector<std::string>* names) const;
  /// The [Out] section; missing keys give empty texts and switches off. False when memory
  /// runs out.
  bool ReadOutput(Output* output) const;

  /// Forgets everything read, so that the writes below make the whole file.
  void Clear();
  /// Writes COUNT and one key per name, then the file as a whole. False on a failure.
  bool WriteNames(Names list, const std::vector<std::string>& names);
  /// Writes the [Out] section, then the file as a whole. False on a failure.
  bool WriteOutput(const Output& output);

 private:
  MemIniFile file_;
};
