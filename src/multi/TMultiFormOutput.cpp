// The output page of the multi-file dialog and the run check of Button3 "実行", which turns
// the lists and the page into the run's plan.
//
// The plan's checks run in this order, each failure showing one message and leaving the
// dialog open: no input, no dictionary, no output folder, a forbidden character in the
// folder, an input ending in .bak when working in place with backup, a dictionary ending in
// .cnt with a count list or in .new with a new dictionary too, a forbidden character in a
// generated output name, a file the run writes that would overwrite one it reads or has
// written (named in the message). Inputs and dictionaries are made full paths before any check.
// Tested by tests/gui/TMultiFormTest.cpp.
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>

#include "app/RunPlan.h"
#include "multi/BusyCursor.h"
#include "multi/TListBoxD.h"
#include "multi/TMultiForm.h"
#include "platform/Charset.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/Ui.h"
#include "settings/CIni.h"

namespace {

// Leading and trailing bytes up to 0x20 (blanks and control characters) removed. A trail
// byte of a double-byte character is never that small, so no character is cut.
std::string Trimmed(const std::string& text) {
  auto small = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && small(text[begin])) ++begin;
  while (end > begin && small(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

// The text, or nothing when it is made of blanks and control characters only.
std::string UnlessBlank(const std::string& text) {
  return Trimmed(text).empty() ? std::string() : text;
}

std::vector<std::string> FullPaths(const std::vector<std::string>& names, const Charset& charset) {
  std::vector<std::string> full;
  full.reserve(names.size());
  for (const std::string& name : names) full.push_back(path::FullPath(name, charset));
  return full;
}

void SetEnabledEdit(QLineEdit* edit, bool enabled) {
  edit->setEnabled(enabled);
  // Enabled boxes have the window's (white) background, disabled ones the buttons' (grey).
  QPalette palette = edit->palette();
  const QColor color =
      enabled ? QPalette().color(QPalette::Base) : QPalette().color(QPalette::Button);
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    palette.setColor(group, QPalette::Base, color);
  }
  edit->setPalette(palette);
}

}  // namespace

void TMultiForm::ApplyInPlaceState() {
  const bool in_place = CheckBox1->isChecked();
  for (QLineEdit* edit : {Edit1, Edit3, Edit4}) SetEnabledEdit(edit, !in_place);
  Button15->setEnabled(!in_place);
  CheckBox3->setEnabled(!in_place);
  if (!in_place) CheckBox2->setChecked(false);
  CheckBox2->setEnabled(in_place);
}

void TMultiForm::BrowseOutputFolder() {
  browse_start_ = EditText(Edit1);
  if (browse_start_.empty())
    browse_start_ = settings_.charset().FromUtf8(QDir::currentPath().toStdString());
  std::string folder;
  if (Shell().BrowseFolder(this, "出力先フォルダ選択", browse_start_, &folder)) {
    SetEditText(Edit1, folder);
  }
}

void TMultiForm::Button3Click() {
  const Charset& charset = settings_.charset();
  RunPlan plan(charset);
  plan.SetInputs(FullPaths(ListBoxD1->Entries(), charset));
  plan.SetDictionaries(FullPaths(ListBoxD2->Entries(), charset));
  plan.ChooseInPlace(CheckBox1->isChecked(), CheckBox2->isChecked(), settings_.KeepBackup);
  RunPlan::Refusal refusal = plan.CheckLists();
  if (refusal == RunPlan::Refusal::kNone) {
    // The folder is trimmed; a prefix or suffix of blanks only is none. In place the folder,
    // the prefix and the suffix are not used.
    refusal = plan.SetOutput(Trimmed(EditText(Edit1)), UnlessBlank(EditText(Edit3)),
                             UnlessBlank(EditText(Edit4)),
                             CheckBox3->isEnabled() && CheckBox3->isChecked());
  }
  if (refusal != RunPlan::Refusal::kNone) {
    ReportRefusal(refusal, "");
    return;
  }

  BusyCursor busy;
  refusal = plan.CheckBackupInputs();
  if (refusal == RunPlan::Refusal::kNone) {
    plan.FindCommonFolder();
    refusal = plan.CheckDictionaries(settings_);
  }
  if (refusal == RunPlan::Refusal::kNone) refusal = plan.MakeOutNames();
  std::string clash_name;
  if (refusal == RunPlan::Refusal::kNone)
    refusal = plan.CheckFileClashes(FileSystem::Default(charset), settings_, &clash_name);
  if (refusal != RunPlan::Refusal::kNone) {
    ReportRefusal(refusal, clash_name);
    return;
  }
  plan_ = std::move(plan);
  done(kModalOk);
}

void TMultiForm::ReportRefusal(RunPlan::Refusal refusal, const std::string& clash_name) {
  const std::string name = settings_.charset().ToUtf8(clash_name);
  switch (refusal) {
    case RunPlan::Refusal::kNoInput:
      ReportDialogError(DialogError::kNoInput, "");
      break;
    case RunPlan::Refusal::kNoDictionary:
      ReportDialogError(DialogError::kNoDictionary, "");
      break;
    case RunPlan::Refusal::kNoOutputFolder:
      ReportDialogError(DialogError::kNoOutputFolder, "");
      break;
    case RunPlan::Refusal::kForbiddenInFolder:
    case RunPlan::Refusal::kForbiddenInName:
      ReportDialogError(DialogError::kForbiddenCharacter, "");
      break;
    case RunPlan::Refusal::kBackupInput:
      ReportDialogError(DialogError::kBackupInput, "");
      break;
    case RunPlan::Refusal::kCountListDictionary:
      ReportDialogError(DialogError::kCountListDictionary, "");
      break;
    case RunPlan::Refusal::kNewDictionary:
      ReportDialogError(DialogError::kNewDictionary, "");
      break;
    case RunPlan::Refusal::kOutputIsRead:
      ReportDialogError(DialogError::kOutputIsRead, name);
      break;
    case RunPlan::Refusal::kSharedOutput:
      ReportDialogError(DialogError::kSharedOutput, name);
      break;
    case RunPlan::Refusal::kCountListIsRunFile:
      ReportDialogError(DialogError::kCountListIsRunFile, name);
      break;
    case RunPlan::Refusal::kSharedCountList:
      ReportDialogError(DialogError::kSharedCountList, name);
      break;
    case RunPlan::Refusal::kNone:
      break;
  }
}
