// The file pass: one input file replaced into one output file, and in place the exchange
// of the temporary output with the input. Tested by RunPass_test.cpp and the end-to-end
// suites.
#include <cstring>
#include <string>

#include "app/TXamoMain.h"
#include "engines/CMem.h"
#include "engines/CMem2.h"
#include "engines/CMem3.h"
#include "fileio/CFileIn.h"
#include "fileio/CFileOut.h"
#include "platform/Cp932.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/SystemInfo.h"
#include "platform/Ui.h"
#include "settings/CIni.h"
#include "settings/CMsg.h"

namespace {

constexpr const char* kExchangeError =
    "ファイルの後処理に失敗しました\n"
    "一時ファイル（_tmpxxx.txt/_orgxxx.txt）が残っている可能性があります";

std::uint64_t KbToBytes(std::int32_t kb) {
  return std::uint64_t{static_cast<std::uint32_t>(kb)} * 1024;
}

// The folder that must exist for OutPath: its folder part without the final delimiter,
// except for the root, which keeps it.
std::string OutputFolder(const std::string& out_path) {
  std::string folder = path::FolderPart(out_path);
  if (folder.size() > 1 && folder.back() == path::kDelimiter) folder.pop_back();
  return folder;
}

}  // namespace

bool TXamoMain::RunPass() {
  CIni& ini = *Ini;
  // An input that cannot be opened ends the pass at once: nothing was made yet.
  if (!InReader->Open(ini.InPath)) return false;
  bool result = true;

  // The progress window names the file and starts its bar.
  if (ini.ShowProgress) {
    ProgressView& view = ui_.Progress();
    view.SetCaption("[Xamo M" + std::to_string(ini.Mode) + "] " +
                    cp932::ToUtf8(path::FileNamePart(InReader->FileName)) + "を置換中...");
    view.SetBarMaximum(InReader->FileSize);
    view.SetBarPosition(0);
    if (!view.IsVisible()) view.Show();
    ProcessMessages();
  }

  // The first pass of a run loads the dictionaries; later passes reuse them.
  if (FirstPass) {
    FirstPass = false;
    if (!LoadEngineDictionaries()) result = false;
  }

  // An abort pressed while the dictionaries loaded ends the pass before any output exists.
  if (result) {
    ProcessMessages();
    if (AbortRequested) result = false;
  }

  // The output's folder and its missing parents are created.
  if (result) {
    const std::string folder = OutputFolder(ini.OutPath);
    if (!folder.empty() && folder.back() != path::kDelimiter && !fs::DirectoryExists(folder) &&
        !fs::ForceDirectories(folder)) {
      Msg->Report(MsgKind::Error,
                  "出力先のフォルダ " + cp932::ToUtf8(folder) + " が作成できません");
      result = false;
    }
  }

  // In place the temporary output must be a new file: a file that already has its name
  // is someone else's and is left alone.
  bool temporary_made = false;
  if (result) {
    const bool opened =
        ini.InPlace ? OutWriter->OpenNew(ini.OutPath) : OutWriter->Open(ini.OutPath);
    temporary_made = ini.InPlace && (opened || OutWriter->IsOpen());
    if (!opened) result = false;
  }

  if (result) result = RunLines();

  // The completed lines are written before closing, so that a refused write fails the
  // pass; in place they are also made durable before the exchange. After such a refusal
  // the file is only closed: writing again would repeat the message.
  bool refused = false;
  if (result) {
    if (ini.InPlace) {
      refused = !OutWriter->Sync();
    } else if (OutWriter->LineMark != nullptr) {
      refused = !OutWriter->Flush();
    }
    result = !refused;
  }
  if (refused) {
    OutWriter->Close();
  } else {
    OutWriter->FlushAndClose();
  }
  InReader->Close();

  // A failed pass leaves no temporary output behind.
  if (!result) {
    if (temporary_made) fs::DeleteFile(ini.OutPath);
    return false;
  }
  if (ini.InPlace) return ExchangeFiles();
  return true;
}

bool TXamoMain::RunLines() {
  CIni& ini = *Ini;
  CFileIn& in = *InReader;
  CFileOut& out = *OutWriter;
  ProgressView& view = ui_.Progress();
  const auto marker_length = static_cast<std::uint32_t>(ini.InCommentLength);
  for (;;) {
    // The reader's buffer grew for this line when its capacity went up while reading it.
    const std::uint32_t capacity_before = in.GetCapacity();
    if (!in.ReadLine(ini.InLineEnd)) return false;
    if (in.AtEnd) return true;
    const bool grew = in.GetCapacity() > capacity_before;
    const std::uint32_t length = in.LineLength;

    // The window gets its turn, the bar moves on by the line's length (line ends are not
    // counted), and an abort pressed meanwhile ends the pass.
    ProcessMessagesForLine();
    if (ini.ShowProgress) {
      view.SetBarPosition(view.BarPosition() + length);
      if (AbortRequested) return false;
    }

    // The output buffer keeps pace with the input buffer.
    if (grew && !out.Resize(std::uint64_t{out.Capacity} + KbToBytes(ini.InBufKB))) return false;

    // Empty lines are written by the pass itself (or dropped with CUT_EMPTYLINE), except in
    // mode 3, whose expressions may match an empty line.
    if (length == 0 && ini.Mode != 3) {
      if (!ini.CutEmptyLine && !out.WriteLineEnd(ini.InLineEnd)) return false;
      continue;
    }

    // Comment lines by IN_CMNT are copied unchanged, always followed by a line end.
    bool copy = false;
    if (ini.InCommentKind == SkipMarked || ini.InCommentKind == OnlyMarked) {
      const bool marked =
          length >= marker_length && std::memcmp(in.LineStart, ini.InComment, marker_length) == 0;
      copy = length >= 1 && (ini.InCommentKind == SkipMarked ? marked : !marked);
    }
    if (copy) {
      if (!out.Write(in.LineStart, length) || !out.WriteLineEnd(ini.InLineEnd)) return false;
      continue;
    }

    // Every other line goes to the engine.
    if (!ReplaceEngineLine(grew)) return false;
  }
}

bool TXamoMain::ReplaceEngineLine(bool input_grew) {
  if (Engine2) return Engine2->ReplaceLine();
  if (Engine3) return Engine3->ReplaceLine();
  if (!Engine1) return false;
  // The work block keeps pace with the input buffer and always exceeds the line.
  const std::uint64_t step = KbToBytes(Ini->OutBufKB);
  if (input_grew && !Engine1->GrowWork(InReader->GetCapacity() + step)) return false;
  const std::uint32_t length = InReader->LineLength;
  if (length >= Engine1->WorkBlockSize() && !Engine1->GrowWork(length + step)) return false;
  return Engine1->ReplaceLine();
}

// The temporary output takes the input's place; the input becomes the backup or goes.
// Renames never replace an existing file. When the temporary output cannot take the
// input's name, the input is given its own name back, so no run leaves it missing.
bool TXamoMain::ExchangeFiles() {
  CIni& ini = *Ini;
  const std::string moved = ini.InFolder + "_org" + std::to_string(sysinfo::ProcessId()) + ".txt";
  // A moved-away file left by an earlier run of this process number goes first.
  bool ok = !fs::FileExists(moved) || fs::DeleteFile(moved);
  // The input moves away, and the temporary output takes its name.
  if (ok) ok = fs::RenameNoReplace(ini.InPath, moved);
  if (ok && !fs::RenameNoReplace(ini.OutPath, ini.InPath)) {
    fs::RenameNoReplace(moved, ini.InPath);
    ok = false;
  }
  // The former content becomes the backup, or goes.
  if (ok) {
    if (ini.KeepBackup) {
      const std::string backup = path::ChangeExtension(ini.InPath, ".bak");
      // An input that already has the backup's name would see the backup replace the
      // result: the former content then stays under the moved-away name instead.
      ok = backup != ini.InPath && (!fs::FileExists(backup) || fs::DeleteFile(backup)) &&
           fs::RenameNoReplace(moved, backup);
    } else {
      ok = fs::DeleteFile(moved);
    }
  }
  if (!ok) Msg->Report(MsgKind::Error, kExchangeError);
  return ok;
}
