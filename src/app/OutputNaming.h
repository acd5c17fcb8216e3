// The naming of output files in a multi-file run, shared by the batch list
// (Multi/autoexec.lst) and the multi-file dialog: the characters that folder and file names
// must not hold, the common folder of the inputs, and one output path per input.
//
// The rules take plain values and report when a name is refused; the run's plan (RunPlan)
// turns that into its refusal and each caller shows its own message. Texts are in the run's
// character set.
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

#include "platform/Charset.h"

class OutputNaming {
 public:
  OutputNaming() = default;
  /// out_folder ends with '/'; each output is named out_prefix + base + out_suffix +
  /// extension; reorg recreates the inputs' folder tree below out_folder. Names are of
  /// charset, which must outlive the object.
  OutputNaming(std::string out_folder, std::string out_prefix, std::string out_suffix, bool reorg,
               const Charset& charset);

  /// True when the output folder holds one of , ; * ? " < > | as a single-byte character
  /// of charset. The folder delimiter '/', the backslash and the colon are allowed.
  static bool FolderHasForbiddenCharacter(std::string_view folder, const Charset& charset);
  /// True when a file name holds one of \ / : , ; * ? " < > | as a single-byte character
  /// of charset. Since '/' is refused, no generated name can lead out of the output folder.
  static bool NameHasForbiddenCharacter(std::string_view name, const Charset& charset);
  /// The folder part of a full name with a '/' at its end ("/" for a name without one).
  static std::string FolderOf(const std::string& full_name);

  const std::string& OutFolder() const { return out_folder_; }
  const std::string& OutPrefix() const { return out_prefix_; }
  const std::string& OutSuffix() const { return out_suffix_; }
  /// Off from the start, or switched off when the inputs share no folder.
  bool Reorg() const { return reorg_; }
  /// The deepest folder holding every input fed so far, with '/' at its end.
  const std::string& CommonFolder() const { return common_folder_; }

  /// Clears CommonFolder; the next input fed to AddToCommonFolder starts it afresh.
  void StartCommonFolder();
  /// Feeds one input's full name to the common-folder rule while Reorg is on: CommonFolder
  /// becomes the deepest folder holding every input fed so far. When no such folder
  /// exists, Reorg is switched off for the rest of the run, without a message.
  void AddToCommonFolder(const std::string& full_name);
  /// The common-folder rule over a whole list, each input made a full name. Does nothing
  /// unless Reorg is on.
  void FindCommonFolder(const std::vector<std::string>& inputs);

  /// One output path per input, in order, into *out_files (emptied first): the name is
  /// OutPrefix + base + OutSuffix + extension, placed in OutFolder (below it, in the input's
  /// folder relative to CommonFolder, while Reorg is on); without Reorg the k-th repetition
  /// of a name (letter case ignored) gets "[k]" before its extension. False when a name has
  /// a forbidden character; the outputs made before it are kept.
  /// REQUIRES: while Reorg is on, CommonFolder was made by the common-folder rule from the
  /// same inputs.
  bool MakeOutNames(const std::vector<std::string>& inputs,
                    std::vector<std::string>* out_files) const;

 private:
  std::string out_folder_;
  std::string out_prefix_;
  std::string out_suffix_;
  bool reorg_ = false;
  const Charset* charset_ = &Charset::Cp932();
  std::string common_folder_;
  bool common_started_ = false;
};
