// List files of the multi-file dialog: saving the lists and the output page into a .lst
// file and reading one back, in the layout of Multi/autoexec.lst (ListFile).
// Tested by tests/gui/TMultiFormTest.cpp.
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <new>
#include <string>
#include <vector>

#include "app/ListFile.h"
#include "multi/BusyCursor.h"
#include "multi/TListBoxD.h"
#include "multi/TMultiForm.h"
#include "platform/FileSystem.h"
#include "settings/CIni.h"

namespace {

// Most names a list box takes from a list file. A COUNT beyond it cannot be held (a list
// of two billion empty names would exhaust memory) and fails as an unreadable section.
constexpr std::int32_t kMaxListEntries = 1000000;

}  // namespace

void TMultiForm::Button1Click() {
  std::string path =
      Shell().SaveFile(this, {{"指定リスト(*.lst)", "*.lst"}, {"すべて(*.*)", "*.*"}}, "lst");
  if (path.empty()) return;
  QApplication::processEvents();
  BusyCursor busy;
  SaveList(path);
}

void TMultiForm::Button2Click() {
  DesktopShell::FileBoxResult box = Shell().OpenFiles(
      this, {{"設定リスト(*.lst)", "*.lst"}, {"すべて(*.*)", "*.*"}}, /*multiple=*/false);
  if (box.files.empty()) {
    switch (box.error) {
      case DesktopShell::FileBoxError::Cancelled:
        break;
      case DesktopShell::FileBoxError::InvalidFileName:
        ReportDialogError(DialogError::kInvalidFileName, "");
        break;
      case DesktopShell::FileBoxError::BufferTooSmall:
        ReportDialogError(DialogError::kTooManyFiles, "");
        break;
      case DesktopShell::FileBoxError::Other:
        ReportDialogError(DialogError::kCannotOpen, "ファイル");
        break;
    }
    return;
  }
  QApplication::processEvents();
  BusyCursor busy;
  LoadList(box.files.front());
}

void TMultiForm::SaveList(const std::string& path) {
  ListFile file(FileSystem::Default(settings_.charset()), settings_.charset());
  if (!file.Open(path)) {
    ReportDialogError(DialogError::kCannotOpen, "リストファイル");
    return;
  }
  file.Clear();

  // Each section is written and the file updated before the next one; the first that
  // fails is named and ends the save.
  if (!file.WriteNames(ListFile::Names::kInputs, ListBoxD1->Entries())) {
    ReportDialogError(DialogError::kCannotWrite, "[In]");
    return;
  }
  if (!file.WriteNames(ListFile::Names::kDictionaries, ListBoxD2->Entries())) {
    ReportDialogError(DialogError::kCannotWrite, "[Dict]");
    return;
  }
  ListFile::Output output;
  output.Folder = EditText(Edit1);
  output.Prefix = EditText(Edit3);
  output.Suffix = EditText(Edit4);
  output.Reorg = CheckBox3->isChecked();
  output.InOut = CheckBox1->isChecked();
  output.NoBackup = CheckBox2->isChecked();
  if (!file.WriteOutput(output)) ReportDialogError(DialogError::kCannotWrite, "[Out]");
}

void TMultiForm::LoadList(const std::string& path) {
  ListFile file(FileSystem::Default(settings_.charset()), settings_.charset());
  if (!file.Open(path)) {
    ReportDialogError(DialogError::kCannotOpen, "リストファイル");
    return;
  }
  if (!LoadNames(file, ListFile::Names::kInputs, ListBoxD1)) {
    ReportDialogError(DialogError::kCannotRead, "[In]");
    return;
  }
  if (!LoadNames(file, ListFile::Names::kDictionaries, ListBoxD2)) {
    ReportDialogError(DialogError::kCannotRead, "[Dict]");
    return;
  }
  ListFile::Output output;
  if (!file.ReadOutput(&output)) {
    ReportDialogError(DialogError::kCannotRead, "[Out]");
    return;
  }
  SetEditText(Edit1, output.Folder);
  SetEditText(Edit3, output.Prefix);
  SetEditText(Edit4, output.Suffix);
  CheckBox3->setChecked(output.Reorg);
  CheckBox1->setChecked(output.InOut);
  CheckBox2->setChecked(output.NoBackup);
  ApplyInPlaceState();
}

bool TMultiForm::LoadNames(const ListFile& file, ListFile::Names names, TListBoxD* list) {
  list->clear();
  std::vector<std::string> entries;
  bool read = false;
  try {
    read = file.ReadNames(names, kMaxListEntries, &entries);
    if (read) list->SetEntries(entries);
  } catch (const std::bad_alloc&) {
    read = false;
  }
  RefreshCounters();
  return read;
}
