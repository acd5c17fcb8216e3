// Tested by tests/app/HelpText_test.cpp and tests/gui/THelpFormTest.cpp.
#include "help/HelpText.h"

#include <cstdint>
#include <new>
#include <string>

#include "platform/Charset.h"
#include "platform/FileSystem.h"
#include "platform/MemoryShortage.h"
#include "platform/Path.h"
#include "platform/SettingsFolder.h"
#include "platform/SystemInfo.h"

namespace {

constexpr const char* kAskWrite = " にXamo.ini を出力してよろしいですか？";
constexpr const char* kOpenFailed = "ファイルのOpenができませんでした";
constexpr const char* kWriteFailed = "ファイルの出力ができませんでした";
constexpr const char* kWritten = " にXamo.ini を出力しました";

// Writes all of text and makes sure the file really holds it: a write cut short (a full
// disk, a file-size limit) or lost on the way to the disk counts as a failed write.
bool WriteWhole(FileSystem& files, int fd, const std::string& text) {
  return files.Write(fd, text.data(), text.size(), nullptr) && files.Sync(fd, nullptr) &&
         files.Size(fd) == static_cast<std::int64_t>(text.size());
}

}  // namespace

const std::vector<std::string>& HelpText::SampleLines() {
  static const std::vector<std::string> lines = {
      "[File]",
      "IN=sample.txt",
      "DICT=sample_dict.txt",
      "OUT=sample_out.txt",
      "IFSAME=BACKUP",
      "INBUF=4",
      "OUTBUF=4",
      "DICT_ENTRY=1000",
      "MODE=1",
      "COUNTLIST=NO",
      "NOZERO_DICTOUT=NO",
      "",
      "[Format]",
      "DICT_LF=CRLF",
      "DICT_CMNT=//",
      "DICT_DLMT=,",
      "DICT_ALLOW_DEL=NO",
      "IN_LF=CRLF",
      "IN_CMNT=NONE",
      "CUT_EMPTYLINE=NO",
      "IGNORE_CASE=FALSE",
      "CHARSET=CP932",
      "",
      "[Message]",
      "ERROR=ON",
      "END=ON",
      "PROGRESS=ON",
      "SHOWCOUNT=2",
  };
  return lines;
}

const std::vector<std::string>& HelpText::ExplanationLines() {
  static const std::vector<std::string> lines = {
      "",
      " 入力ファイル sample.txt を",
      " 辞書ファイル sample_dict.txt を使って",
      " 出力ファイル sample_out.txt へ",
      " 書き出すサンプルです。",
      "",
      "  [Format] セクションでは",
      "  辞書ファイルの区切り文字がカンマ",
      "  であることを、また、先頭に//のある",
      "  行はコメント行として扱うということを",
      "  指定しています。",
      "",
      " 正規表現を使うにはMODE=3にして",
      " ください。",
      "",
      " 複数ファイル指定画面を出すには",
      " Xamo.exeのあるフォルダにMultiと",
      " いうフォルダを作成してください。",
  };
  return lines;
}

std::string HelpText::SampleFile() {
  std::string text;
  for (const std::string& line : SampleLines()) text += line + "\r\n";
  return text;
}

std::string HelpText::SampleFolder(const std::string& ini_path) {
  return path::WithTrailingDelimiter(path::FolderPart(ini_path));
}

int HelpText::WriteSample(Ui& ui, FileSystem& files, const std::string& ini_path) {
  const std::string folder = SampleFolder(ini_path);
  const Charset& names = files.Names();
  const std::string shown_folder = names.ToUtf8(folder);
  if (ui.Ask(MsgKind::Confirmation, shown_folder + kAskWrite) != kAnswerYes) return kModalCancel;

  // The user's configuration folder may not exist yet; any other folder is taken as it is.
  if (folder == settingsfolder::Get(names)) files.ForceDirectories(folder);
  const std::string target = files.FinalTarget(folder + kSampleFileName);
  FileStat stat;
  const bool exists = files.StatName(target, &stat, nullptr);
  // Anything but a regular file (a device, a fifo) cannot be replaced and is written as it
  // is; a file goes beside the former one first.
  const bool beside = !exists || stat.kind == FileStat::Kind::kFile;
  const std::string writing =
      beside ? path::FolderPart(target) + "_tmp" + std::to_string(sysinfo::ProcessId()) + ".ini"
             : target;

  // A former Xamo.ini is held until it is replaced: one in use, or one that may not be
  // written, is not replaced.
  int hold = FileSystem::kNoFile;
  if (exists && beside) {
    hold = files.OpenHeld(target, nullptr);
    if (hold == FileSystem::kNoFile || !files.MayWrite(target)) {
      files.Close(hold, nullptr);
      ui.ShowMessage(MsgKind::Error, kOpenFailed);
      return kModalCancel;
    }
  }
  // The text is made before the file, so that memory running short leaves no file.
  const std::string sample = SampleFile();
  const int fd = files.CreateExclusive(writing, beside, nullptr);
  if (fd < 0) {
    files.Close(hold, nullptr);
    ui.ShowMessage(MsgKind::Error, kOpenFailed);
    return kModalCancel;
  }
  bool written = WriteWhole(files, fd, sample);
  // A failed close can be a deferred write error: the file may not hold the sample.
  written = files.Close(fd, nullptr) && written;
  bool memory = false;
  if (beside) {
    try {
      written = written && files.RenameReplace(writing, target, nullptr);
    } catch (const std::bad_alloc&) {
      written = false;  // a name could not be converted: nothing was renamed
      memory = true;
    }
    if (!written) files.DeleteFile(writing, nullptr);
  }
  // Only read through: a failing close loses nothing.
  files.Close(hold, nullptr);
  if (!written) {
    ui.ShowMessage(MsgKind::Error, memory ? kMemoryShortage : kWriteFailed);
    return kModalCancel;
  }
  ui.ShowMessage(MsgKind::Information, shown_folder + kWritten);
  return kModalOk;
}

std::string HelpText::TerminalText() {
  std::string text = std::string(kCaption) + "\n";
  for (const std::string& line : ExplanationLines()) text += line + "\n";
  text += "\n";
  for (const std::string& line : SampleLines()) text += line + "\n";
  return text;
}
