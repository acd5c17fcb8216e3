// The output page of the multi-file dialog and the run check of Button3 "実行", which turns
// the lists and the page into the run lists of the main form.
//
// The checks run in this order, each failure showing one message and leaving the dialog
// open: no input, no dictionary, no output folder, a forbidden character in the folder, an
// input ending in .bak when working in place with backup, a dictionary ending in .cnt with a
// count list or in .new with a new dictionary too, a forbidden character in a generated
// output name. Inputs and dictionaries are made full paths before any of their checks.
// Tested by tests/gui/TMultiFormTest.cpp.
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>

#include "app/OutputNaming.h"
#include "app/TXamoMain.h"
#include "multi/BusyCursor.h"
#include "multi/TListBoxD.h"
#include "multi/TMultiForm.h"
#include "platform/Cp932.h"
#include "platform/Path.h"
#include "platform/Ui.h"
#include "settings/CIni.h"
#include "settings/RunFileRules.h"

namespace {

std::string EditText(const QLineEdit* edit) { return cp932::FromUtf8(edit->text().toStdString()); }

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
  BrowseStart = EditText(Edit1);
  if (BrowseStart.empty()) BrowseStart = cp932::FromUtf8(QDir::currentPath().toStdString());
  std::string folder;
  if (shell_.BrowseFolder(this, "出力先フォルダ選択", BrowseStart, &folder)) {
    SetEditText(Edit1, folder);
  }
}

void TMultiForm::Button3Click() {
  if (ListBoxD1->Count() == 0) {
    ReportDialogError(DialogError::kNoInput, "");
    return;
  }
  if (ListBoxD2->Count() == 0) {
    ReportDialogError(DialogError::kNoDictionary, "");
    return;
  }
  if (CheckBox1->isChecked()) {
    OutFolder.clear();
  } else {
    OutFolder = Trimmed(EditText(Edit1));
    if (OutFolder.empty()) {
      ReportDialogError(DialogError::kNoOutputFolder, "");
      return;
    }
    if (OutputNaming::FolderHasForbiddenCharacter(OutFolder)) {
      ReportDialogError(DialogError::kForbiddenCharacter, "");
      return;
    }
    OutFolder = path::WithTrailingDelimiter(OutFolder);
  }
  OutPrefix = Trimmed(EditText(Edit3)).empty() ? std::string() : EditText(Edit3);
  OutSuffix = Trimmed(EditText(Edit4)).empty() ? std::string() : EditText(Edit4);
  CommonFolder.clear();

  BusyCursor busy;
  // SetRunFlags.
  Reorg = CheckBox3->isEnabled() && CheckBox3->isChecked();
  main_.MultiInPlace = CheckBox1->isChecked();
  main_.MultiKeepBackup = main_.MultiInPlace ? !CheckBox2->isChecked() : main_.Ini->KeepBackup;
  if (!CollectInputs() || !CollectDictionaries()) return;

  OutputNaming naming;
  naming.OutFolder = OutFolder;
  naming.OutPrefix = OutPrefix;
  naming.OutSuffix = OutSuffix;
  naming.Reorg = Reorg;
  naming.InPlace = main_.MultiInPlace;
  naming.CommonFolder = CommonFolder;
  if (naming.MakeOutNames(*main_.InFiles, main_.OutFiles.get()) ==
      OutputNaming::Result::ForbiddenName) {
    ReportDialogError(DialogError::kForbiddenCharacter, "");
    return;
  }
  done(kModalOk);
}

bool TMultiForm::CollectInputs() {
  if (!main_.InFiles) main_.InFiles = std::make_unique<std::vector<std::string>>();
  if (!main_.OutFiles) main_.OutFiles = std::make_unique<std::vector<std::string>>();
  main_.InFiles->clear();
  OutputNaming common;
  common.Reorg = Reorg;
  common.StartCommonFolder();
  for (const std::string& entry : ListBoxD1->Entries()) {
    std::string full = path::FullPath(entry);
    if (main_.MultiInPlace && main_.MultiKeepBackup && RunFileRules::IsBackupName(full)) {
      ReportDialogError(DialogError::kBackupInput, "");
      return false;
    }
    main_.InFiles->push_back(full);
    common.AddToCommonFolder(full);
  }
  Reorg = common.Reorg;
  CommonFolder = common.CommonFolder;
  return true;
}

bool TMultiForm::CollectDictionaries() {
  if (!main_.DictFiles) main_.DictFiles = std::make_unique<DictList>();
  main_.DictFiles->clear();
  const CIni& ini = *main_.Ini;
  for (const std::string& entry : ListBoxD2->Entries()) {
    std::string full = path::FullPath(entry);
    switch (RunFileRules::CheckDictionary(full, ini)) {
      case RunFileRules::Dictionary::kCountListName:
        ReportDialogError(DialogError::kCountListDictionary, "");
        return false;
      case RunFileRules::Dictionary::kNewName:
        ReportDialogError(DialogError::kNewDictionary, "");
        return false;
      case RunFileRules::Dictionary::kAllowed:
        break;
    }
    main_.DictFiles->push_back(DictFile{full, 0});
  }
  return true;
}
