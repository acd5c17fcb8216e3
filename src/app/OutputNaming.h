// The naming of output files in a multi-file run, shared by the batch list
// (Multi/autoexec.lst) and the multi-file dialog: the characters that folder and file names
// must not hold, the common folder of the inputs, and one output path per input.
//
// The rules take plain values and report which rule failed; each caller shows its own
// message for it. Texts are CP932.
//
// Example, with OutFolder "/out/", OutPrefix "new_", OutSuffix "_r" and the inputs
// /x/data/a.txt, /x/data/sub/b.txt, /x/old/a.txt:
//   without Reorg: /out/new_a_r.txt, /out/new_b_r.txt, /out/new_a_r[1].txt
//   with Reorg (common folder /x/): /out/data/new_a_r.txt, /out/data/sub/new_b_r.txt,
//   /out/old/new_a_r.txt
#pragma once

#include <string>
#include <string_view>
#include <vector>

class OutputNaming {
 public:
  enum class Result {
    Ok,
    BackupInput,    // in place with backup, and an input's extension is .bak
    ForbiddenName,  // a generated output name holds a character names must not hold
  };

  /// True when the output folder holds one of , ; * ? " < > | as a single-byte character.
  /// The folder delimiter '/', the backslash and the colon are allowed.
  static bool FolderHasForbiddenCharacter(std::string_view folder);
  /// True when a file name holds one of \ / : , ; * ? " < > | as a single-byte character.
  /// Since '/' is refused, no generated name can lead out of the output folder.
  static bool NameHasForbiddenCharacter(std::string_view name);
  /// The folder part of a full name with a '/' at its end ("/" for a name without one).
  static std::string FolderOf(const std::string& full_name);

  /// Clears CommonFolder; the next input fed to AddToCommonFolder starts it afresh.
  void StartCommonFolder();
  /// Feeds one input's full name to the common-folder rule while Reorg is on: CommonFolder
  /// becomes the deepest folder holding every input fed so far. When no such folder
  /// exists, Reorg is switched off for the rest of the run, without a message.
  void AddToCommonFolder(const std::string& full_name);

  /// The common-folder rule over a whole list. Does nothing unless Reorg is on or
  /// in_place_with_backup is set. Each input is made a full name; with in_place_with_backup an
  /// input whose extension is .bak (any case) gives BackupInput and stops the rule.
  Result FindCommonFolder(const std::vector<std::string>& inputs, bool in_place_with_backup);

  /// One output path per input, in order, into *out_files (emptied first). In place the
  /// outputs are the inputs. Otherwise the name is OutPrefix + base + OutSuffix + extension,
  /// placed in OutFolder (below it, in the input's folder relative to CommonFolder, while
  /// Reorg is on); without Reorg the k-th repetition of a name (letter case ignored) gets
  /// "[k]" before its extension. A name with a forbidden character gives ForbiddenName and
  /// stops, leaving the outputs made so far.
  /// REQUIRES: OutFolder ends with '/' unless InPlace; while Reorg is on, CommonFolder
  /// was made by the common-folder rule from the same inputs.
  Result MakeOutNames(const std::vector<std::string>& inputs,
                      std::vector<std::string>* out_files) const;

  std::string OutFolder;
  std::string OutPrefix;
  std::string OutSuffix;
  bool Reorg = false;
  bool InPlace = false;
  std::string CommonFolder;

 private:
  bool common_started_ = false;
};
