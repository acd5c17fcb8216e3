// List files of the multi-file dialog: saving the lists and the output page into a .lst
// file and reading one back, in the layout of Multi/autoexec.lst:
//
//   [In]            [Dict]          [Out]
//   COUNT=2         COUNT=1         FOLDER=...   PREFIX=...   SUFFIX=...
//   I_0=...         D_0=...         REORG=1      IN_OUT=0     NOBACKUP=0
//   I_1=...
//
// each section followed by one empty line, every line ended by CR LF.
// Tested by tests/gui/TMultiFormTest.cpp.
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <functional>
#include <new>
#include <string>
#include <unordered_map>

#include "multi/BusyCursor.h"
#include "multi/TListBoxD.h"
#include "multi/TMultiForm.h"
#include "platform/Cp932.h"
#include "platform/MemIniFile.h"
#include "platform/Path.h"

namespace {

// Most entries a list can take from a list file. A COUNT beyond it cannot be held (a list
// of two billion empty names would exhaust memory) and fails as an unreadable section.
constexpr std::int32_t kMaxListEntries = 1000000;

std::string EditText(const QLineEdit* edit) { return cp932::FromUtf8(edit->text().toStdString()); }

// Writes one list as COUNT and prefix + index keys.
void WriteEntries(MemIniFile& file, const char* section, const char* prefix,
                  const std::vector<std::string>& entries) {
  file.WriteInteger(section, "COUNT", static_cast<std::int32_t>(entries.size()));
  for (std::size_t i = 0; i < entries.size(); ++i) {
    file.WriteString(section, prefix + std::to_string(i), entries[i]);
  }
}

// The values of prefix + 0 ... prefix + (COUNT - 1), each as ReadString finds it (the first
// line whose key matches, letters in either case; an empty text when there is none). The
// section is indexed once, so a long list does not search the section once per entry.
// False when COUNT is more than a list can hold.
bool ReadEntries(const MemIniFile& file, const char* section, const char* prefix,
                 std::vector<std::string>* entries) {
  entries->clear();
  const std::int32_t count = file.ReadInteger(section, "COUNT", 0);
  if (count > kMaxListEntries) return false;
  if (count <= 0) return true;
  std::unordered_map<std::string, std::string> values;  // upper-cased key -> value
  for (const std::string& line : file.ReadSectionValues(section)) {
    std::string::size_type eq = line.find('=');
    if (eq == std::string::npos) continue;
    values.try_emplace(path::UpperAscii(line.substr(0, eq)), line.substr(eq + 1));
  }
  const std::string upper_prefix = path::UpperAscii(prefix);
  entries->reserve(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) {
    auto found = values.find(upper_prefix + std::to_string(i));
    entries->push_back(found != values.end() ? found->second : std::string());
  }
  return true;
}

}  // namespace

void TMultiForm::Button1Click() {
  std::string path =
      shell_.SaveFile(this, {{"指定リスト(*.lst)", "*.lst"}, {"すべて(*.*)", "*.*"}}, "lst");
  if (path.empty()) return;
  QApplication::processEvents();
  BusyCursor busy;
  SaveList(path);
}

void TMultiForm::Button2Click() {
  DesktopShell::FileBoxResult box = shell_.OpenFiles(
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
  MemIniFile file;
  bool opened = false;
  try {
    opened = file.Open(path);
  } catch (const std::bad_alloc&) {
  }
  if (!opened) {
    ReportDialogError(DialogError::kCannotOpen, "リストファイル");
    return;
  }
  file.Clear();

  // Each section is written and the file updated before the next one; the first that
  // fails is named and ends the save.
  auto write_section = [&](const char* name, const std::function<void()>& fill) {
    bool written = false;
    try {
      fill();
      written = file.UpdateFile();
    } catch (const std::bad_alloc&) {
    }
    if (!written) ReportDialogError(DialogError::kCannotWrite, std::string("[") + name + "]");
    return written;
  };
  if (!write_section("In", [&] { WriteEntries(file, "In", "I_", ListBoxD1->Entries()); })) return;
  if (!write_section("Dict", [&] { WriteEntries(file, "Dict", "D_", ListBoxD2->Entries()); })) {
    return;
  }
  write_section("Out", [&] {
    file.WriteString("Out", "FOLDER", EditText(Edit1));
    file.WriteString("Out", "PREFIX", EditText(Edit3));
    file.WriteString("Out", "SUFFIX", EditText(Edit4));
    file.WriteBool("Out", "REORG", CheckBox3->isChecked());
    file.WriteBool("Out", "IN_OUT", CheckBox1->isChecked());
    file.WriteBool("Out", "NOBACKUP", CheckBox2->isChecked());
  });
}

void TMultiForm::LoadList(const std::string& path) {
  MemIniFile file;
  bool opened = false;
  try {
    opened = file.Open(path);
  } catch (const std::bad_alloc&) {
  }
  if (!opened) {
    ReportDialogError(DialogError::kCannotOpen, "リストファイル");
    return;
  }

  std::vector<std::string> entries;
  bool read = false;
  ListBoxD1->clear();
  try {
    read = ReadEntries(file, "In", "I_", &entries);
    if (read) ListBoxD1->SetEntries(entries);
  } catch (const std::bad_alloc&) {
    read = false;
  }
  RefreshCounters();
  if (!read) {
    ReportDialogError(DialogError::kCannotRead, "[In]");
    return;
  }

  read = false;
  ListBoxD2->clear();
  try {
    read = ReadEntries(file, "Dict", "D_", &entries);
    if (read) ListBoxD2->SetEntries(entries);
  } catch (const std::bad_alloc&) {
    read = false;
  }
  RefreshCounters();
  if (!read) {
    ReportDialogError(DialogError::kCannotRead, "[Dict]");
    return;
  }

  try {
    SetEditText(Edit1, file.ReadString("Out", "FOLDER", ""));
    SetEditText(Edit3, file.ReadString("Out", "PREFIX", ""));
    SetEditText(Edit4, file.ReadString("Out", "SUFFIX", ""));
    CheckBox3->setChecked(file.ReadBool("Out", "REORG", false));
    CheckBox1->setChecked(file.ReadBool("Out", "IN_OUT", false));
    CheckBox2->setChecked(file.ReadBool("Out", "NOBACKUP", false));
  } catch (const std::bad_alloc&) {
    ReportDialogError(DialogError::kCannotRead, "[Out]");
    return;
  }
  ApplyInPlaceState();
}
