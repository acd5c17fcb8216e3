// Start-up and ending of a run, and the dispatch to the engine of the run's MODE. The
// batch list lives in BatchList.cpp.
#include "app/TXamoMain.h"

#include <cstdio>
#include <new>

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
#include "regex/TRegExp.h"
#include "settings/CIni.h"
#include "settings/CMsg.h"

namespace {

constexpr const char* kExtensionError =
    "[Xamo] 引数で指定するファイルの拡張子は\".ini\"でなければいけません\n\n"
    "（あるいはショートカットに\".ini\"以外のファイルがドロップされました）";

std::uint64_t KbToBytes(std::int32_t kb) {
  return std::uint64_t{static_cast<std::uint32_t>(kb)} * 1024;
}

// Elapsed time as H:mm:ss; hours do not wrap at 24.
std::string FormatElapsed(std::chrono::steady_clock::duration d) {
  long long total = std::chrono::duration_cast<std::chrono::seconds>(d).count();
  if (total < 0) total = 0;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%lld:%02lld:%02lld", total / 3600, (total / 60) % 60, total % 60);
  return buf;
}

}  // namespace

TXamoMain::TXamoMain(Ui& ui, std::vector<std::string> args) : ui_(ui), args_(std::move(args)) {}

TXamoMain::~TXamoMain() { FormDestroy(); }

void TXamoMain::FormDestroy() {
  pass_.reset();
  Msg.reset();
  Ini.reset();
  InReader.reset();
  DictReader.reset();
  OutWriter.reset();
  Engine1.reset();
  Engine2.reset();
  Engine3.reset();
  RegExpWrapper.reset();
  progress_.reset();
}

void TXamoMain::Button1Click() {
  if (progress_) progress_->Button1Click();
}

int TXamoMain::FormCreate() {
  // The elapsed time of the end message counts from here.
  auto start = std::chrono::steady_clock::now();

  // The reporter shows every box until the settings say otherwise.
  Msg = std::make_unique<CMsg>(&ui_);
  Ini = std::make_unique<CIni>(Msg.get());
  // The abort request starts cleared.
  progress_ = std::make_unique<ProgressRule>(ui_, *Ini);

  // The settings file: the first argument, which must name an .ini file, or Xamo.ini
  // beside the program. A wrong argument ends the run before anything is read.
  const std::string program_folder = sysinfo::ProgramFolder();
  if (!args_.empty()) {
    IniPath = path::FullPath(cp932::FromUtf8(args_[0]));
    if (path::UpperAscii(path::Extension(IniPath)) != ".INI") {
      Msg->Report(MsgKind::Error, kExtensionError);
      Tag = 1;
      return Tag;
    }
  } else {
    IniPath = program_folder + "Xamo.ini";
  }

  // The readers and the writer serve every file of the run.
  try {
    InReader = std::make_unique<CFileIn>(Ini.get(), Msg.get());
    DictReader = std::make_unique<CFileIn>(Ini.get(), Msg.get());
    OutWriter = std::make_unique<CFileOut>(Ini.get(), Msg.get());
  } catch (const std::bad_alloc&) {
    Ending(1, start);
    return Tag;
  }

  // A folder Multi beside the program means many files; Multi/autoexec.lst in it means
  // they come from that list without the dialog.
  MultiMode = fs::DirectoryExists(program_folder + "Multi");
  BatchMode = false;
  BatchListPath.clear();
  if (MultiMode) {
    std::string list = program_folder + "Multi/autoexec.lst";
    if (fs::FileExists(list)) {
      BatchMode = true;
      BatchListPath = list;
    }
  }

  // The missing-settings question bypasses the reporter: it is always asked.
  if (!fs::FileExists(IniPath)) {
    std::string question = cp932::ToUtf8(IniPath) + " が見つかりません。\n\n説明を表示しますか？";
    if (ui_.Ask(MsgKind::Confirmation, question) == kAnswerYes) ui_.ShowHelp(*this);
    Ending(1, start);
    return Tag;
  }

  // Errors of the settings file itself are always shown; from here on ERROR decides.
  if (!Ini->Load(IniPath)) {
    Ending(1, start);
    return Tag;
  }
  Msg->Enabled = Ini->ShowErrors;

  // The dialog assembles a multi-file run unless the batch list does; the time spent in it
  // is not counted.
  if (MultiMode) {
    InFiles = std::make_unique<std::vector<std::string>>();
    OutFiles = std::make_unique<std::vector<std::string>>();
    DictFiles = std::make_unique<DictList>();
    if (!BatchMode) {
      if (ui_.ShowMultiDialog(*this) != kModalOk) {
        Ending(1, start);
        return Tag;
      }
      start = std::chrono::steady_clock::now();
    }
  }

  // One engine for the run, chosen by MODE; the first pass loads its dictionaries.
  if (!CreateEngine()) {
    Ending(1, start);
    return Tag;
  }
  PassEngine& engine = *this;
  pass_ = std::make_unique<FilePass>(*Ini, *InReader, *OutWriter, *Msg, *progress_, engine);

  Ending(RunPasses() ? 0 : 1, start);
  return Tag;
}

bool TXamoMain::CreateEngine() {
  try {
    switch (Ini->Mode) {
      case 2:
        Engine2 = std::make_unique<CMem2>(*InReader, *DictReader, *OutWriter, *Ini, Msg.get(),
                                          progress_.get());
        break;
      case 3:
        if (!CreateRegExp()) return false;
        Engine3 = std::make_unique<CMem3>(*InReader, *DictReader, *OutWriter, *RegExpWrapper, *Ini,
                                          Msg.get(), progress_.get());
        break;
      default:
        Engine1 = std::make_unique<CMem>(*InReader, *DictReader, *OutWriter, *Ini, Msg.get(),
                                         progress_.get());
        break;
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

bool TXamoMain::RunPasses() {
  if (!MultiMode) {
    return pass_->Run(PassFiles{Ini->InPath, Ini->OutPath, Ini->InPlace, Ini->KeepBackup});
  }
  if (BatchMode && !LoadBatchList()) return false;
  for (std::size_t i = 0; i < InFiles->size(); ++i) {
    PassFiles files{(*InFiles)[i], (*OutFiles)[i], MultiInPlace, MultiKeepBackup};
    // An output that is its input (by the same-file rule) is worked in place.
    files.InPlace = files.InPlace || fs::SameFile(files.OutPath, files.InPath);
    if (!pass_->Run(files)) return false;
  }
  return true;
}

bool TXamoMain::LoadEngineDictionaries() {
  if (MultiMode) {
    if (Engine2) return Engine2->LoadDictionaries(*DictFiles);
    if (Engine3) return Engine3->LoadDictionaries(*DictFiles);
    return Engine1->LoadDictionaries(*DictFiles);
  }
  if (Engine2) return Engine2->LoadDictionary();
  if (Engine3) return Engine3->LoadDictionary();
  return Engine1->LoadDictionary();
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

bool TXamoMain::WriteEngineCountList() {
  DictList* list = MultiMode ? DictFiles.get() : nullptr;
  if (Engine2) return Engine2->WriteCountList(list);
  if (Engine3) return Engine3->WriteCountList(list);
  if (Engine1) return Engine1->WriteCountList(list);
  return true;
}

void TXamoMain::Ending(int code, std::chrono::steady_clock::time_point start) {
  // After a successful run the count list and the new dictionary, when asked for.
  if (code == 0 && Ini->CountList && !WriteEngineCountList()) code = 1;
  if (Ini->ShowProgress) progress_->Hide();
  InFiles.reset();
  OutFiles.reset();
  DictFiles.reset();
  // The end message goes through the reporter, so ERROR=OFF silences it too.
  if (code == 0 && Ini->ShowEnd) {
    Msg->Report(MsgKind::Information, "処理が終了しました\n\n（process time " +
                                          FormatElapsed(std::chrono::steady_clock::now() - start) +
                                          "）");
  }
  Tag = code;
}
