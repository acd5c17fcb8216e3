// What the help window shows and its one action, without any toolkit: the sample settings
// file, the explanation beside it, and writing the sample as Xamo.ini. The Qt window
// (THelpForm) and the terminal front-end both build on it.
#pragma once

#include <string>
#include <vector>

#include "platform/Ui.h"

class HelpText {
 public:
  static constexpr const char* kCaption = "[Xamo] iniファイルの説明";
  static constexpr const char* kButton1Caption = "このサンプルをXamo.iniとして書き出す";
  static constexpr const char* kButton2Caption = "閉じる";
  /// The file written is always this one, whatever the missing settings file was called.
  static constexpr const char* kSampleFileName = "Xamo.ini";

  /// The 27 lines of the sample settings file. They are ASCII, so these are also its
  /// bytes in every character set.
  static const std::vector<std::string>& SampleLines();
  /// The 18 lines of the explanation (UTF-8), leading blanks included.
  static const std::vector<std::string>& ExplanationLines();
  /// The sample file's bytes: every sample line followed by CR LF.
  static std::string SampleFile();
  /// The folder the sample goes to: the folder part of ini_path with '/' appended unless it
  /// already ends with one, in the character set of ini_path.
  static std::string SampleFolder(const std::string& ini_path);

  /// The write button's steps. Asks whether Xamo.ini may be written to the folder of
  /// ini_path (a name of files, shown from its character set); on Yes writes SampleFile() through
  /// files into "_tmp<pid>.ini" beside it and renames that over Xamo.ini once it is complete and on
  /// the disk, first creating the folder when it is the settings folder (settingsfolder::Get). A
  /// failure at any step leaves a former Xamo.ini as it was and no file beside it; a Xamo.ini in
  /// use or read-only is not replaced (the open error). A Xamo.ini that is a symlink is replaced
  /// where it leads. Every box goes straight to ui, never through the reporter, so the
  /// settings' ERROR switch cannot hide them. A write that leaves the file shorter than the
  /// sample, or a failed close, is reported as a failed write; memory that runs short while
  /// the sample takes its name, with kMemoryShortage. Returns the window's modal
  /// result: kModalOk after the file was written, kModalCancel after No or an error.
  static int WriteSample(Ui& ui, FileSystem& files, const std::string& ini_path);

  /// The caption, the explanation and the sample as the terminal shows them (UTF-8, one
  /// '\n' after every line).
  static std::string TerminalText();
};
