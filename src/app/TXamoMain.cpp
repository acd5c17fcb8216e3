// Start-up and ending of a run.
// Tested end to end by tests/e2e, and by TXamoMain_test.cpp and tests/gui.
#include "app/TXamoMain.h"

#include <cstdio>
#include <new>

#include "app/BatchList.h"
#include "app/CountListWriter.h"
#include "app/FileJob.h"
#include "app/GrowthQuestion.h"
#include "app/LineEndDetection.h"
#include "app/SettingsOptions.h"
#include "engines/Engine.h"
#include "fileio/CFileIn.h"
#include "fileio/CFileOut.h"
#include "platform/Charset.h"
#include "platform/MemoryShortage.h"
#include "platform/Path.h"
#include "platform/SettingsFolder.h"
#include "platform/StandardStreams.h"
#include "platform/Ui.h"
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

TXamoMain::TXamoMain(Ui& ui, FileSystem& files, std::vector<std::string> args)
    : TXamoMain(ui, files, commandline::Options::Plain(std::move(args))) {}

TXamoMain::TXamoMain(Ui& ui, FileSystem& files, commandline::Options options)
    : ui_(ui), files_(&files), options_(std::move(options)) {}

TXamoMain::~TXamoMain() { FormDestroy(); }

void TXamoMain::FormDestroy() {
  pass_.reset();
  dictionaries_.reset();
  Msg.reset();
  Ini.reset();
  InReader.reset();
  DictReader.reset();
  OutWriter.reset();
  engine_.reset();
  growth_.reset();
  progress_.reset();
}

void TXamoMain::Button1Click() {
  if (progress_) progress_->Button1Click();
}

int TXamoMain::FormCreate() {
  // The elapsed time of the end message counts from here.
  auto start = std::chrono::steady_clock::now();

  // The reporter shows every box until the settings say otherwise; the abort request
  // starts cleared.
  Msg = std::make_unique<CMsg>(&ui_);
  Ini = std::make_unique<CIni>(Msg.get(), *files_);
  progress_ = std::make_unique<ProgressRule>(ui_, *Ini);

  if (options_.kind == commandline::JobKind::kFiles) {
    const bool done = StartFileJob() && RunPasses();
    Ending(done ? 0 : 1, start);
    return tag_;
  }

  // A wrong argument ends the run before anything is read: no ending follows. Until the
  // settings name the run's character set, names are the file system's.
  const std::string settings_folder = settingsfolder::Get(files_->Names());
  if (!FindSettingsPath(settings_folder)) {
    tag_ = 1;
    return tag_;
  }
  const bool done = StartUp(settings_folder, &start) && RunPasses();
  Ending(done ? 0 : 1, start);
  return tag_;
}

bool TXamoMain::FindSettingsPath(const std::string& settings_folder) {
  // The plain command line's first argument, or the options' settings file (which ends in
  // .ini by the options' rule).
  const bool plain = options_.kind == commandline::JobKind::kPlain;
  if (plain ? options_.args.empty() : options_.settings.empty()) {
    ini_path_ = settings_folder + "Xamo.ini";
    return true;
  }
  const Charset& names = files_->Names();
  ini_path_ = path::FullPath(names.FromUtf8(plain ? options_.args[0] : options_.settings), names);
  if (path::IsAsciiWord(path::Extension(ini_path_), ".INI")) return true;
  Msg->Report(MsgKind::Error, kExtensionError);
  return false;
}

void TXamoMain::FindNamesAgain() {
  // The names above were made before CHARSET was read, as names of another set. Found
  // again from the command line and the environment, they are names of the run's set.
  const std::string settings_folder = settingsfolder::Get(files_->Names());
  FindSettingsPath(settings_folder);  // the same name: its extension passed already
  if (!batch_list_path_.empty()) batch_list_path_ = settings_folder + "Multi/autoexec.lst";
}

bool TXamoMain::StartUp(const std::string& settings_folder,
                        std::chrono::steady_clock::time_point* start) {
  // A folder Multi beside the program means many files; Multi/autoexec.lst in it means
  // they come from that list without the dialog.
  MultiMode = files_->DirectoryExists(settings_folder + "Multi");
  batch_list_path_.clear();
  if (MultiMode) {
    std::string list = settings_folder + "Multi/autoexec.lst";
    if (files_->FileExists(list)) batch_list_path_ = list;
  }

  // The missing-settings question bypasses the reporter: it is always asked.
  if (!files_->FileExists(ini_path_)) {
    std::string question =
        files_->Names().ToUtf8(ini_path_) + " が見つかりません。\n\n説明を表示しますか？";
    if (ui_.Ask(MsgKind::Confirmation, question) == kAnswerYes) ui_.ShowHelp(ini_path_, *files_);
    return false;
  }

  // Errors of the settings file itself, and of the options over it, are always shown; from
  // here on ERROR decides.
  Ini->SetOverrides(options_.overrides, options_.in_place);
  const Charset& named_in = files_->Names();
  if (!Ini->Load(ini_path_)) return false;
  Msg->Enabled = Ini->ShowErrors;
  // From here every name is of the run's character set.
  files_ = &Ini->Files();
  if (&Ini->charset() != &named_in) FindNamesAgain();
  plan_ = RunPlan(Ini->charset());

  // The dialog fills the plan of a multi-file run unless the batch list does (just before
  // the passes); the time spent in the dialog is not counted. A single run's plan is the
  // settings file's.
  if (!MultiMode) {
    plan_ = RunPlan::FromSettings(*Ini);
    if (!UseOptionDictionaries() || !CheckSingleRunFiles()) return false;
  } else if (batch_list_path_.empty()) {
    if (ui_.ShowMultiDialog(plan_, *Ini, *Msg, ini_path_) != kModalOk) return false;
    *start = std::chrono::steady_clock::now();
  }
  return CreateRun();
}

bool TXamoMain::StartFileJob() {
  std::vector<std::string> inputs;
  if (!FileJob(*files_, *Msg).FindInputs(options_, &inputs)) return false;
  // The options are checked as a settings file's keys would be, with the same messages.
  Ini->SetOverrides(FileJob::Overrides(options_, inputs), options_.in_place);
  if (!Ini->LoadDefaults()) return false;
  Msg->Enabled = Ini->ShowErrors;
  // From here every name is of the run's character set.
  files_ = &Ini->Files();
  plan_ = RunPlan(Ini->charset());
  if (!FileJob(*files_, *Msg).MakePlan(options_, inputs, *Ini, &plan_)) return false;
  each_input_line_end_ = !options_.Sets("Format", "IN_LF");
  each_dictionary_line_end_ = !options_.Sets("Format", "DICT_LF");
  return CreateRun();
}

bool TXamoMain::UseOptionDictionaries() {
  if (options_.dictionaries.size() < 2) return true;  // one is the settings' DICT
  std::vector<std::string> names;
  for (const std::string& name : options_.dictionaries) {
    names.push_back(path::FullPath(Ini->charset().FromUtf8(name), Ini->charset()));
  }
  plan_.SetDictionaries(names);
  switch (plan_.CheckDictionaries(*Ini)) {
    case RunPlan::Refusal::kCountListDictionary:
      Ini->ReportIniError(IniError::kCountListDictionary, "");
      return false;
    case RunPlan::Refusal::kNewDictionary:
      Ini->ReportIniError(IniError::kNewDictionary, "");
      return false;
    default:
      return true;
  }
}

bool TXamoMain::CreateRun() {
  // The settings are final now (the dialog may have reloaded them, CHARSET too). The
  // readers and the writer serve every file of the run.
  files_ = &Ini->Files();
  try {
    growth_ = std::make_unique<GrowthQuestion>(Msg.get(), Ini->charset());
    InReader =
        std::make_unique<CFileIn>(*files_, InputBufferOptions(*Ini, growth_.get()), Msg.get());
    DictReader =
        std::make_unique<CFileIn>(*files_, InputBufferOptions(*Ini, growth_.get()), Msg.get());
    OutWriter =
        std::make_unique<CFileOut>(*files_, OutputBufferOptions(*Ini, growth_.get()), Msg.get());
  } catch (const std::bad_alloc&) {
    Msg->Report(MsgKind::Error, CFile::FileErrorText(FileError::kNoBuffer, "", 0, Ini->charset()));
    return false;
  }

  // One engine for the run, chosen by MODE; the first pass loads its dictionaries.
  engine_ = MakeEngine(EngineOptionsOf(*Ini, growth_.get()), Msg.get(), progress_.get());
  if (!engine_) return false;
  try {
    const bool list = MultiMode || plan_.Dictionaries().size() > 1;
    dictionaries_ = std::make_unique<DictionaryFiles>(*Ini, *DictReader,
                                                      list ? &plan_.Dictionaries() : nullptr);
    if (each_dictionary_line_end_) {
      dictionaries_->SetBeforeOpen([this](const std::string& name) {
        Ini->DictLineEnd = lineenddetection::OfFile(*files_, name);
        engine_->SetLineEnds(Ini->InLineEnd, Ini->DictLineEnd);
      });
    }
    pass_ = std::make_unique<FilePass>(*files_, *Ini, *InReader, *OutWriter, *Msg, *progress_,
                                       *engine_, *dictionaries_);
  } catch (const std::bad_alloc&) {
    Msg->Report(MsgKind::Error, kMemoryShortage);
    return false;
  }
  return true;
}

bool TXamoMain::CheckSingleRunFiles() {
  std::string name;
  switch (plan_.CheckFileClashes(*files_, *Ini, &name)) {
    case RunPlan::Refusal::kNone:
      return true;
    case RunPlan::Refusal::kCountListIsRunFile:
    case RunPlan::Refusal::kSharedCountList:
      Ini->ReportIniError(IniError::kCountListClash, name);
      return false;
    default:
      Ini->ReportIniError(IniError::kOutputClash, name);
      return false;
  }
}

bool TXamoMain::RunPasses() {
  if (!batch_list_path_.empty() &&
      !BatchList(*files_, *Ini, *Msg).LoadBatchList(batch_list_path_, &plan_)) {
    return false;
  }
  for (std::size_t i = 0; i < plan_.Inputs().size(); ++i) {
    PassFiles files{plan_.Inputs()[i], plan_.Outputs()[i], plan_.InPlace(), plan_.KeepBackup()};
    // An output that is its input's name (directly or through symlinks) is worked in place;
    // the standard output never is (a terminal may be the input too).
    if (files.OutPath != stdstreams::kOutputName) {
      files.InPlace = files.InPlace || files_->SameName(files.OutPath, files.InPath);
    }
    if (each_input_line_end_) {
      Ini->InLineEnd = lineenddetection::OfFile(*files_, files.InPath);
      engine_->SetLineEnds(Ini->InLineEnd, Ini->DictLineEnd);
    }
    if (!pass_->Run(files)) return false;
  }
  // A termination signal after the last line ends the run like an abort: no count list.
  return !progress_->AbortRequested();
}

bool TXamoMain::WriteCountList() {
  if (!engine_ || !dictionaries_) return true;
  return CountListWriter(*files_, *Ini, Msg.get())
      .Write(dictionaries_->List(), dictionaries_->LastOpened(), *engine_);
}

void TXamoMain::Ending(int code, std::chrono::steady_clock::time_point start) {
  // After a successful run the count list and the new dictionary, when asked for.
  if (code == 0 && Ini->CountList && !WriteCountList()) code = 1;
  if (Ini->ShowProgress) progress_->Hide();
  // The end message goes through the reporter, so ERROR=OFF silences it too.
  if (code == 0 && Ini->ShowEnd) {
    Msg->Report(MsgKind::Information, "処理が終了しました\n\n（process time " +
                                          FormatElapsed(std::chrono::steady_clock::now() - start) +
                                          "）");
  }
  tag_ = code;
}
