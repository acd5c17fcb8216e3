// Tested by FilePass_test.cpp and the end-to-end suites.
#include "app/FilePass.h"

#include <cstring>
#include <new>
#include <string>

#include "app/DictionaryFiles.h"
#include "app/ProgressRule.h"
#include "engines/Engine.h"
#include "engines/EngineErrors.h"
#include "fileio/CFileIn.h"
#include "fileio/CFileOut.h"
#include "platform/FileSystem.h"
#include "platform/MemoryShortage.h"
#include "platform/Path.h"
#include "platform/RunCharset.h"
#include "platform/SystemInfo.h"
#include "platform/TerminationSignals.h"
#include "platform/Ui.h"
#include "settings/CIni.h"
#include "settings/CMsg.h"

namespace {

constexpr const char* kNotRegularFile = " は通常のファイルではないため、上書きできません";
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

FilePass::FilePass(FileSystem& files, const CIni& settings, CFileIn& in, CFileOut& out, CMsg& msg,
                   ProgressRule& progress, Engine& engine, DictionaryFiles& dictionaries)
    : files_(files),
      settings_(settings),
      in_(in),
      out_(out),
      msg_(msg),
      progress_(progress),
      engine_(engine),
      dictionaries_(dictionaries) {}

std::string FilePass::InFolderOf(const std::string& in_path) {
  std::string::size_type slash = in_path.rfind(path::kDelimiter);
  std::string folder = slash == std::string::npos ? std::string() : in_path.substr(0, slash);
  if (folder.empty() || folder.back() != path::kDelimiter) folder += path::kDelimiter;
  return folder;
}

std::string FilePass::TempOutputName(const std::string& in_path) {
  return InFolderOf(in_path) + "_tmp" + std::to_string(sysinfo::ProcessId()) + ".txt";
}

bool FilePass::Run(const PassFiles& pass_files) {
  temporary_.clear();
  opening_.clear();
  in_lines_ = false;
  try {
    return RunPass(pass_files);
  } catch (const std::bad_alloc&) {
    return MemoryShortage();
  }
}

bool FilePass::MemoryShortage() {
  // Nothing more is written; the temporary output goes, the input stays as it was.
  if (!opening_.empty() && out_.IsOpen()) temporary_ = opening_;
  out_.Close();
  if (!temporary_.empty()) files_.DeleteFile(temporary_, nullptr);
  in_.Close();
  if (in_lines_) {
    EngineErrors(&msg_).Report(EngineError::kLineOutOfMemory, ErrorDetail::At(in_));
  } else {
    msg_.Report(MsgKind::Error, kMemoryShortage);
  }
  return false;
}

bool FilePass::RunPass(const PassFiles& pass_files) {
  const CIni& ini = settings_;
  const PassFiles files = InPlaceTarget(pass_files);
  if (files.InPlace && !IsReplaceable(files.InPath)) return false;
  const std::string out_path = files.InPlace ? TempOutputName(files.InPath) : files.OutPath;
  // An input that cannot be opened ends the pass at once: nothing was made yet. In place it
  // is held exclusively until the exchange is over, so no other run can work on it too.
  if (!(files.InPlace ? in_.OpenExclusive(files.InPath) : in_.Open(files.InPath))) return false;
  // What the input is at the start, to notice another program changing it meanwhile.
  FileStat start;
  const bool watched =
      files_.StatName(files.InPath, &start, nullptr) && start.kind == FileStat::Kind::kFile;
  bool result = true;
  if (watched && start.size != in_.FileSize) result = InputChanged();

  // The progress window names the file and starts its bar.
  if (ini.ShowProgress) progress_.BeginFile(path::FileNamePart(in_.FileName), in_.FileSize);

  // The first pass of a run loads the dictionaries; later passes reuse them. Nothing the
  // run writes exists yet, so a termination signal may end a long load at once.
  if (first_pass_) {
    first_pass_ = false;
    const termsignals::EndAtOnce nothing_written;
    if (!dictionaries_.LoadInto(engine_)) result = false;
  }

  // An abort pressed while the dictionaries loaded ends the pass before any output exists.
  if (result) {
    progress_.ProcessMessages();
    if (progress_.AbortRequested()) result = false;
  }

  // The output's folder and its missing parents are created.
  if (result) {
    const std::string folder = OutputFolder(out_path);
    if (!folder.empty() && folder.back() != path::kDelimiter && !files_.DirectoryExists(folder) &&
        !files_.ForceDirectories(folder)) {
      msg_.Report(MsgKind::Error,
                  "出力先のフォルダ " + runcharset::ToUtf8(folder) + " が作成できません");
      result = false;
    }
  }

  // In place the temporary output must be a new file: a file that already has its name
  // is someone else's and is left alone.
  if (result) {
    // While it opens, the temporary output is this pass's only once the writer holds it: a
    // file that had its name already is someone else's.
    if (files.InPlace) opening_ = out_path;
    const bool opened = files.InPlace ? out_.OpenNew(out_path) : out_.Open(out_path);
    if (files.InPlace && (opened || out_.IsOpen())) temporary_ = out_path;
    opening_.clear();
    if (!opened) result = false;
  }

  if (result) {
    in_lines_ = true;
    result = RunLines();
    in_lines_ = false;
  }

  // The completed lines are written before closing, so that a refused write fails the
  // pass; in place they are also made durable before the exchange. After such a refusal
  // the file is only closed: writing again would repeat the message. A failing close fails
  // the pass too: the output may be incomplete.
  bool refused = false;
  if (result) {
    if (files.InPlace) {
      refused = !out_.Sync();
    } else if (out_.LineMark != nullptr) {
      refused = !out_.Flush();
    }
    result = !refused;
  }
  if (refused) {
    out_.Close();
  } else if (!out_.FlushAndClose()) {
    result = false;
  }
  // Another program that truncated, rewrote or replaced the input meanwhile leaves a result
  // made of some other text: it must not take the input's place.
  if (result && watched && !SameAsAtStart(files.InPath, start)) result = InputChanged();
  if (!files.InPlace || !result) in_.Close();

  // A failed pass leaves no temporary output behind.
  if (!result) {
    if (!temporary_.empty()) files_.DeleteFile(temporary_, nullptr);
    return false;
  }
  if (files.InPlace) return ExchangeHeld(files, out_path);
  return true;
}

bool FilePass::SameAsAtStart(const std::string& in_path, const FileStat& start) {
  FileStat now;
  return files_.StatName(in_path, &now, nullptr) && now.device == start.device &&
         now.inode == start.inode && now.size == start.size && now.modified_ns == start.modified_ns;
}

bool FilePass::InputChanged() {
  in_.ReportFileError(FileError::kChanged);
  return false;
}

PassFiles FilePass::InPlaceTarget(const PassFiles& files) {
  PassFiles target = files;
  if (files.InPlace) target.InPath = files_.FinalTarget(files.InPath);
  return target;
}

bool FilePass::IsReplaceable(const std::string& in_path) {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  // A missing input or a folder fails at the open, with the reader's message.
  if (!files_.FileIdentity(in_path, &device, &inode) || files_.FileExists(in_path) ||
      files_.DirectoryExists(in_path)) {
    return true;
  }
  msg_.Report(MsgKind::Error, runcharset::ToUtf8(in_path) + kNotRegularFile);
  return false;
}

bool FilePass::ExchangeHeld(const PassFiles& files, const std::string& temp_path) {
  // The result is held from before it takes the input's name: a run that opens the name
  // in the meantime finds it in use. A result that cannot be held is not exchanged.
  FileSystem::Error why = FileSystem::Error::kNone;
  const int result_hold = files_.OpenHeld(temp_path, &why);
  if (result_hold == FileSystem::kNoFile) {
    out_.ReportFileError(FileError::kCannotOpen,
                         why == FileSystem::Error::kSharing ? CFile::kSharingPrefix : "");
    files_.DeleteFile(temp_path, nullptr);
    in_.Close();
    return false;
  }
  bool ok = false;
  try {
    ok = ExchangeFiles(files, temp_path);
  } catch (const std::bad_alloc&) {
    // Before the first rename: the pass cleans up as after any shortage.
    files_.Close(result_hold, nullptr);
    throw;
  }
  // Only read through: a failing close loses nothing.
  files_.Close(result_hold, nullptr);
  in_.Close();
  return ok;
}

bool FilePass::RunLines() {
  const CIni& ini = settings_;
  CFileIn& in = in_;
  CFileOut& out = out_;
  const auto marker_length = static_cast<std::uint32_t>(ini.InCommentLength);
  bool first_line = true;
  for (;;) {
    if (!in.ReadLine(ini.InLineEnd)) return false;
    if (in.AtEnd) return true;
    std::uint32_t length = in.LineLength;

    // The window gets its turn, the bar moves on by the line's length (line ends are not
    // counted), and an abort pressed meanwhile ends the pass. Without the window only a
    // termination signal can ask for the abort.
    progress_.ProcessMessagesForLine(length);
    if (ini.ShowProgress) progress_.AdvanceBar(length);
    if (progress_.AbortRequested()) return false;

    // The output buffer keeps pace with the input buffer.
    if (in.BufferGrew() && !out.Resize(std::uint64_t{out.Capacity} + KbToBytes(ini.InBufKB)))
      return false;

    // A byte-order mark goes to the output as it is and is no part of the first line: it
    // never matches and never hides a comment marker. A file of the mark alone ends there.
    if (first_line) {
      first_line = false;
      const auto bom = static_cast<std::uint32_t>(ini.charset().BomLength(in.Line()));
      if (bom > 0) {
        if (!out.Write(in.LineStart, bom)) return false;
        in.LineStart += bom;
        in.LineLength -= bom;
        length -= bom;
        if (length == 0 && in.LastLineUnterminated) {
          out.EndLine();
          continue;
        }
      }
    }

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
    if (!engine_.ReplaceLine(in, out)) return false;
  }
}

// The temporary output takes the input's place; the input becomes the backup or goes.
// Every name is made before the first rename. When a step fails, the steps done are undone:
// the input gets its name and content back and the temporary output goes, so a failed
// exchange leaves the input as it was.
bool FilePass::ExchangeFiles(const PassFiles& files, const std::string& temp_path) {
  const std::string& in_path = files.InPath;
  const std::string backup = path::ChangeExtension(in_path, ".bak");
  // An input that already has the backup's name would see the backup replace the result,
  // so it gets no backup.
  bool ok = !files.KeepBackup || backup != in_path;

  // The two names swap in one step: the input's name holds the result, the temporary name
  // the former text. Where the file system cannot do that, the renames one by one. Memory
  // that runs short (a name the file system converts) fails the step it happens in, before
  // that step changes anything.
  bool swapped = false;
  bool memory = false;
  // From here the exchange deals with the temporary output, also when memory runs short.
  temporary_.clear();
  try {
    FileSystem::Error why = FileSystem::Error::kNone;
    if (ok && !files_.RenameExchange(temp_path, in_path, &why)) {
      if (why == FileSystem::Error::kUnsupported) return ExchangeByRenames(files, temp_path);
      ok = false;
    }
    swapped = ok;
    // The former text becomes the backup, replacing an older one, or goes.
    if (ok) {
      ok = files.KeepBackup ? ReplaceBackup(temp_path, backup)
                            : files_.DeleteFile(temp_path, nullptr);
    }
    if (ok) return true;
  } catch (const std::bad_alloc&) {
    memory = true;
  }

  // Undo: the names swap back, and the temporary output is deleted.
  bool undone = false;
  try {
    undone = !swapped || files_.RenameExchange(temp_path, in_path, nullptr);
    if (undone) files_.DeleteFile(temp_path, nullptr);
  } catch (const std::bad_alloc&) {
    undone = false;
  }
  return ExchangeFailed(memory, undone);
}

bool FilePass::ExchangeFailed(bool memory, bool undone) {
  if (memory) msg_.Report(MsgKind::Error, kMemoryShortage);
  if (!memory || !undone) msg_.Report(MsgKind::Error, kExchangeError);
  return false;
}

bool FilePass::ReplaceBackup(const std::string& former, const std::string& backup) {
  // One rename replaces an older backup, so a failure keeps it.
  return files_.RenameReplace(former, backup, nullptr);
}

// The exchange where two names cannot swap in one step: the input moves to "_org<pid>.txt",
// the temporary output takes its name, and the former text becomes the backup or goes.
// Renames never replace an existing file.
bool FilePass::ExchangeByRenames(const PassFiles& files, const std::string& temp_path) {
  const std::string& in_path = files.InPath;
  const std::string moved =
      InFolderOf(in_path) + "_org" + std::to_string(sysinfo::ProcessId()) + ".txt";
  const std::string backup = path::ChangeExtension(in_path, ".bak");

  bool input_moved = false;
  bool result_in = false;
  bool memory = false;
  try {
    // A moved-away file left by an earlier run of this process number goes first.
    bool ok = !files_.FileExists(moved) || files_.DeleteFile(moved, nullptr);
    // The input moves away, and the temporary output takes its name.
    if (ok) ok = input_moved = files_.RenameNoReplace(in_path, moved, nullptr);
    if (ok) ok = result_in = files_.RenameNoReplace(temp_path, in_path, nullptr);
    if (ok)
      ok = files.KeepBackup ? ReplaceBackup(moved, backup) : files_.DeleteFile(moved, nullptr);
    if (ok) return true;
  } catch (const std::bad_alloc&) {
    memory = true;
  }

  // Undo: the result goes back to the temporary name, the input gets its name back, and the
  // temporary output is deleted. Each step needs the one before it.
  bool undone = false;
  try {
    undone = !result_in || files_.RenameNoReplace(in_path, temp_path, nullptr);
    if (undone && input_moved) undone = files_.RenameNoReplace(moved, in_path, nullptr);
    if (undone) files_.DeleteFile(temp_path, nullptr);
  } catch (const std::bad_alloc&) {
    undone = false;
  }
  return ExchangeFailed(memory, undone);
}
