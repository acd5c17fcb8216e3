// Start-up and ending of a run. The file pass, the progress rule and the batch list live
// in their own sources (RunPass.cpp, ProgressRule.cpp, BatchList.cpp).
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
#include "platform/SettingsFolder.h"
#include "platform/Ui.h"
#include "regex/TRegExp.h"
#include "settings/CIni.h"
#include "settings/CMsg.h"

namespace {

constexpr const char* kExtensionError =
    "[Xamo] 引数で指定するファイルの拡張子は\".ini\"でなければいけません\n\n"
    "（あるいはショートカットに\".ini\"以外のファイルがドロップされました）";

// Elapsed time as H:mm:ss; hours do not wrap at 24.
std::string FormatElapsed(std::chrono::steady_clock::duration d) {
  long long total = std::chrono::duration_cast<std::chrono::seconds>(d).count();
  if (total < 0) total = 0;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%lld:%02lld:%02lld", total / 3600, (total / 60) % 60, total % 60);
  return buf;
}

}  // namespace

TXamoMain::TXamoMain(Ui& ui, std::vector<std::string> args) : ui_(ui), args_(std::move(args)) {
  ui_.Progress().SetAbortHandler([this] { Button1Click(); });
}

TXamoMain::~TXamoMain() {
  ui_.Progress().SetAbortHandler(nullptr);
  FormDestroy();
}

void TXamoMain::FormDestroy() {
  Msg.reset();
  Ini.reset();
  InReader.reset();
  DictReader.reset();
  OutWriter.reset();
  Engine1.reset();
  Engine2.reset();
  Engine3.reset();
  RegExpWrapper.reset();
}

void TXamoMain::Button1Click() {
  AbortRequested = true;
  ui_.Progress().Hide();
}

void TXamoMain::ProcessMessages() {
  last_pump_ = std::chrono::steady_clock::now();
  ui_.ProcessMessages();
}

void TXamoMain::ProcessMessagesForLine() {
  // Once per line is too often on files of short lines: there the toolkit is asked at
  // most every few milliseconds, which keeps the window responsive and the abort prompt.
  auto now = std::chrono::steady_clock::now();
  if (now - last_pump_ < std::chrono::milliseconds(4)) return;
  last_pump_ = now;
  ui_.ProcessMessages();
}

int TXamoMain::FormCreate() {
  // 1.
  auto start = std::chrono::steady_clock::now();
  AbortRequested = false;

  // 2.
  Msg = std::make_unique<CMsg>(&ui_);
  Ini = std::make_unique<CIni>(Msg.get());

  // 3. Settings path.
  const std::string settings_folder = settingsfolder::Get();
  if (!args_.empty()) {
    IniPath = path::FullPath(cp932::FromUtf8(args_[0]));
    if (path::UpperAscii(path::Extension(IniPath)) != ".INI") {
      Msg->Report(MsgKind::Error, kExtensionError);
      Tag = 1;
      return Tag;
    }
  } else {
    IniPath = settings_folder + "Xamo.ini";
  }

  // 4.
  try {
    InReader = std::make_unique<CFileIn>(Ini.get(), Msg.get());
    DictReader = std::make_unique<CFileIn>(Ini.get(), Msg.get());
    OutWriter = std::make_unique<CFileOut>(Ini.get(), Msg.get());
  } catch (const std::bad_alloc&) {
    Ending(1, start);
    return Tag;
  }

  // 5. Multi-file detection.
  MultiMode = fs::DirectoryExists(settings_folder + "Multi");
  BatchMode = false;
  BatchListPath.clear();
  if (MultiMode) {
    std::string list = settings_folder + "Multi/autoexec.lst";
    if (fs::FileExists(list)) {
      BatchMode = true;
      BatchListPath = list;
    }
  }
  Ini->MultiMode = MultiMode;

  // 6. The missing-settings question bypasses the reporter: it is always asked.
  if (!fs::FileExists(IniPath)) {
    std::string question = cp932::ToUtf8(IniPath) + " が見つかりません。\n\n説明を表示しますか？";
    if (ui_.Ask(MsgKind::Confirmation, question) == kAnswerYes) ui_.ShowHelp(*this);
    Ending(1, start);
    return Tag;
  }

  // 7. and 8.
  if (!Ini->Load(IniPath)) {
    Ending(1, start);
    return Tag;
  }
  Msg->Enabled = Ini->ShowErrors;

  // 9.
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

  // 10. and 11.
  if (!CreateEngine()) {
    Ending(1, start);
    return Tag;
  }
  FirstPass = true;

  // 12. and 13.
  Ending(RunPasses() ? 0 : 1, start);
  return Tag;
}

bool TXamoMain::CreateEngine() {
  try {
    switch (Ini->Mode) {
      case 2:
        Engine2 =
            std::make_unique<CMem2>(*InReader, *DictReader, *OutWriter, *Ini, Msg.get(), this);
        break;
      case 3:
        if (!CreateRegExp()) return false;
        Engine3 = std::make_unique<CMem3>(*InReader, *DictReader, *OutWriter, *RegExpWrapper, *Ini,
                                          Msg.get(), this);
        break;
      default:
        Engine1 = std::make_unique<CMem>(*InReader, *DictReader, *OutWriter, *Ini, Msg.get(), this);
        break;
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

bool TXamoMain::RunPasses() {
  if (!MultiMode) return RunPass();

  if (BatchMode && !LoadBatchList()) return false;
  Ini->KeepBackup = MultiKeepBackup;
  for (std::size_t i = 0; i < InFiles->size(); ++i) {
    Ini->InPath = (*InFiles)[i];
    Ini->OutPath = (*OutFiles)[i];
    Ini->InPlace = MultiInPlace || fs::SameFile(Ini->OutPath, Ini->InPath);
    if (Ini->InPlace) Ini->MakeTempOutputName();
    if (!RunPass()) return false;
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

bool TXamoMain::WriteEngineCountList() {
  DictList* list = MultiMode ? DictFiles.get() : nullptr;
  if (Engine2) return Engine2->WriteCountList(list);
  if (Engine3) return Engine3->WriteCountList(list);
  if (Engine1) return Engine1->WriteCountList(list);
  return true;
}

void TXamoMain::Ending(int code, std::chrono::steady_clock::time_point start) {
  // 14.1
  if (code == 0 && Ini->CountList && !WriteEngineCountList()) code = 1;
  // 14.2
  if (Ini->ShowProgress) ui_.Progress().Hide();
  // 14.3
  InFiles.reset();
  OutFiles.reset();
  DictFiles.reset();
  // 14.4
  if (code == 0 && Ini->ShowEnd) {
    Msg->Report(MsgKind::Information, "処理が終了しました\n\n（process time " +
                                          FormatElapsed(std::chrono::steady_clock::now() - start) +
                                          "）");
  }
  // 14.5
  Tag = code;
}
