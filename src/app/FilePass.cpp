// Tested by FilePass_test.cpp and the end-to-end suites.
#include "app/FilePass.h"

#include <cstring>
#include <exception>
#include <new>
#include <string>

#include "app/DictionaryFiles.h"
#include "app/ProgressRule.h"
#include "engines/Engine.h"
#include "engines/EngineErrors.h"
#include "fileio/CFileIn.h"
#include "fileio/CFileOut.h"
#include "platform/Charset.h"
#include "platform/FileSystem.h"
#include "platform/MemoryShortage.h"
#include "platform/Path.h"
#include "platform/SystemInfo.h"
#include "platform/TerminationSignals.h"
#include "platform/Ui.h"
#include "settings/CIni.h"
#include "settings/CMsg.h"
#include "settings/Kilobytes.h"
#include "settings/RunFileRules.h"

namespace {

constexpr const char* kNotRegularFile = " は通常のファイルではないため、上書きできません";
constexpr const char* kExchangeError =
    "ファイルの後処理に失敗しました\n"
    "一時ファイル（_tmpxxx.txt/_orgxxx.txt）が残っている可能性があります";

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

// Memory that ran short while the lines were replaced: the message names the line.
struct FilePass::LinesShortage : std::bad_alloc {};

// Ends a pass that does not succeed, also when memory runs short: the output is closed,
// with its completed lines written unless memory ran short (then nothing more is written),
// the temporary output this pass made goes, and the input is closed, so that it stays as
// it was. A pass that succeeds, or whose exchange has begun, releases it.
class FilePass::Cleanup {
 public:
  explicit Cleanup(FilePass& pass) : pass_(pass), exceptions_(std::uncaught_exceptions()) {}
  Cleanup(const Cleanup&) = delete;
  Cleanup& operator=(const Cleanup&) = delete;
  ~Cleanup();

  /// While the writer creates name, the file is this pass's once the writer holds it: a
  /// file that had the name already is someone else's.
  void Creating(const std::string& name) { creating_ = &name; }
  /// The writer's open has returned; ours: it made the file.
  void Created(bool ours) {
    made_ = ours ? creating_ : nullptr;
    creating_ = nullptr;
  }
  void Release() { released_ = true; }

 private:
  FilePass& pass_;
  const int exceptions_;
  const std::string* creating_ = nullptr;
  const std::string* made_ = nullptr;
  bool released_ = false;
};

FilePass::Cleanup::~Cleanup() {
  if (released_) return;
  const bool shortage = std::uncaught_exceptions() > exceptions_;
  const std::string* temporary = made_ != nullptr                              ? made_
                                 : creating_ != nullptr && pass_.out_.IsOpen() ? creating_
                                                                               : nullptr;
  try {
    if (shortage) {
      pass_.out_.Close();
    } else {
      pass_.out_.FlushAndClose();
    }
    if (temporary != nullptr) pass_.files_.DeleteFile(*temporary, nullptr);
  } catch (const std::bad_alloc&) {
    // Memory that runs short even now leaves the temporary output; the input stays.
  }
  pass_.in_.Close();
}

bool FilePass::Run(const PassFiles& pass_files) {
  try {
    return RunPass(pass_files);
  } catch (const LinesShortage&) {
    EngineErrors(&msg_, settings_.charset())
        .Report(EngineError::kLineOutOfMemory, ErrorDetail::At(in_));
  } catch (const std::bad_alloc&) {
    msg_.Report(MsgKind::Error, kMemoryShortage);
  }
  return false;
}

bool FilePass::RunPass(const PassFiles& pass_files) {
  const CIni& ini = settings_;
  const PassFiles files = InPlaceTarget(pass_files);
  if (files.InPlace && !IsReplaceable(files.InPath)) return false;
  const std::string out_path = files.InPlace ? TempOutputName(files.InPath) : files.OutPath;
  // An input that cannot be opened ends the pass at once: nothing was made yet.
  if (!OpenInput(files)) return false;
  Cleanup cleanup(*this);

  // What the input is at the start, to notice another program changing it meanwhile.
  FileStat start;
  const bool watched =
      files_.StatName(files.InPath, &start, nullptr) && start.kind == FileStat::Kind::kFile;
  if (watched && start.size != in_.FileSize) return InputChanged();

  // The progress window names the file and starts its bar.
  if (ini.ShowProgress) progress_.BeginFile(path::FileNamePart(in_.FileName), in_.FileSize);

  // The first pass of a run loads the dictionaries; later passes reuse them. Nothing the
  // run writes exists yet, so a termination signal may end a long load at once.
  if (first_pass_) {
    first_pass_ = false;
    const termsignals::EndAtOnce nothing_written;
    if (!dictionaries_.LoadInto(engine_)) return false;
  }

  // An abort pressed while the dictionaries loaded ends the pass before any output exists.
  progress_.ProcessMessages();
  if (progress_.AbortRequested()) return false;

  if (!MakeOutputFolder(out_path) || !OpenOutput(files, out_path, cleanup)) return false;
  try {
    if (!RunLines()) return false;
  } catch (const std::bad_alloc&) {
    throw LinesShortage();
  }
  if (!CloseOutput(files)) return false;

  // Another program that truncated, rewrote or replaced the input meanwhile leaves a result
  // made of some other text: it must not take the input's place.
  if (watched && !SameAsAtStart(files.InPath, start)) return InputChanged();
  if (files.InPlace) return ExchangeHeld(files, out_path, cleanup);
  cleanup.Release();
  in_.Close();
  return true;
}

bool FilePass::OpenInput(const PassFiles& files) {
  return files.InPlace ? in_.OpenExclusive(files.InPath) : in_.Open(files.InPath);
}

bool FilePass::MakeOutputFolder(const std::string& out_path) {
  const std::string folder = OutputFolder(out_path);
  if (folder.empty() || folder.back() == path::kDelimiter || files_.DirectoryExists(folder) ||
      files_.ForceDirectories(folder)) {
    return true;
  }
  msg_.Report(MsgKind::Error,
              "出力先のフォルダ " + settings_.charset().ToUtf8(folder) + " が作成できません");
  return false;
}

bool FilePass::OpenOutput(const PassFiles& files, const std::string& out_path, Cleanup& cleanup) {
  if (!files.InPlace) return out_.Open(out_path);
  // In place the temporary output must be a new file: a file that already has its name is
  // someone else's and is left alone.
  cleanup.Creating(out_path);
  const bool opened = out_.OpenNew(out_path);
  cleanup.Created(opened || out_.IsOpen());
  return opened;
}

// The completed lines are written before closing, so that a refused write fails the pass;
// in place they are also made durable before the exchange. After such a refusal the file
// is only closed: writing again would repeat the message. A failing close fails the pass
// too: the output may be incomplete.
bool FilePass::CloseOutput(const PassFiles& files) {
  const bool refused = files.InPlace ? !out_.Sync() : out_.LineMark != nullptr && !out_.Flush();
  if (refused) {
    out_.Close();
    return false;
  }
  return out_.FlushAndClose();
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
  msg_.Report(MsgKind::Error, settings_.charset().ToUtf8(in_path) + kNotRegularFile);
  return false;
}

bool FilePass::ExchangeHeld(const PassFiles& files, const std::string& temp_path,
                            Cleanup& cleanup) {
  // The result is held from before it takes the input's name: a run that opens the name
  // in the meantime finds it in use. A result that cannot be held is not exchanged.
  FileSystem::Error why = FileSystem::Error::kNone;
  const int result_hold = files_.OpenHeld(temp_path, &why);
  if (result_hold == FileSystem::kNoFile) {
    out_.ReportFileError(FileError::kCannotOpen,
                         why == FileSystem::Error::kSharing ? CFile::kSharingPrefix : "");
    return false;
  }
  bool ok = false;
  try {
    ok = ExchangeFiles(files, temp_path, cleanup);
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
  const std::string_view marker(ini.InComment, static_cast<std::size_t>(ini.InCommentLength));
  const bool empty_lines_to_engine = engine_.TakesEmptyLines();
  bool first_line = true;
  for (;;) {
    if (!in.ReadLine(ini.InLineEnd)) return false;
    if (in.AtEnd) return true;
    std::string_view line = in.Line();

    // The window gets its turn, the bar moves on by the line's length (line ends are not
    // counted), and an abort pressed meanwhile ends the pass. Without the window only a
    // termination signal can ask for the abort.
    progress_.ProcessMessagesForLine(line.size());
    if (ini.ShowProgress) progress_.AdvanceBar(line.size());
    if (progress_.AbortRequested()) return false;

    // The output buffer keeps pace with the input buffer.
    if (in.BufferGrew() && !out.Resize(std::uint64_t{out.Capacity} + KbToBytes(ini.InBufKB)))
      return false;

    // A byte-order mark goes to the output as it is and is no part of the first line: it
    // never matches and never hides a comment marker. A file of the mark alone ends there.
    if (first_line) {
      first_line = false;
      const std::size_t bom = ini.charset().BomLength(line);
      if (bom > 0) {
        if (!out.Write(line.data(), bom)) return false;
        line.remove_prefix(bom);
        if (line.empty() && in.LastLineUnterminated) {
          out.EndLine();
          continue;
        }
      }
    }

    // Empty lines are written by the pass itself (or dropped with CUT_EMPTYLINE), unless
    // the engine takes them.
    if (line.empty() && !empty_lines_to_engine) {
      if (!ini.CutEmptyLine && !out.WriteLineEnd(ini.InLineEnd)) return false;
      continue;
    }

    // Comment lines by IN_CMNT are copied unchanged, always followed by a line end.
    bool copy = false;
    if (ini.InCommentKind == SkipMarked || ini.InCommentKind == OnlyMarked) {
      const bool marked = line.substr(0, marker.size()) == marker;
      copy = !line.empty() && (ini.InCommentKind == SkipMarked ? marked : !marked);
    }
    if (copy) {
      if (!out.Write(line.data(), line.size()) || !out.WriteLineEnd(ini.InLineEnd)) return false;
      continue;
    }

    // Every other line goes to the engine.
    const LineContext context{in.FileName, in.LineCount, in.LastLineUnterminated,
                              in.BufferGrew() ? in.Capacity : 0};
    if (!engine_.ReplaceLine(line, context, out)) return false;
  }
}

// The temporary output takes the input's place; the input becomes the backup or goes.
// Every name is made before the first rename. When a step fails, the steps done are undone:
// the input gets its name and content back and the temporary output goes, so a failed
// exchange leaves the input as it was.
bool FilePass::ExchangeFiles(const PassFiles& files, const std::string& temp_path,
                             Cleanup& cleanup) {
  const std::string& in_path = files.InPath;
  const std::string backup = RunFileRules::BackupName(in_path);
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
  cleanup.Release();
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
  const std::string backup = RunFileRules::BackupName(in_path);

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
