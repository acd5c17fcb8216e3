// The settings page of the multi-file dialog: the settings file in force and the values the
// run will use, as key=value lines of its three sections; reloading and opening the file.
// Tested by tests/gui/TMultiFormTest.cpp.
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <QTabWidget>
#include <QTextCursor>
#include <QTextEdit>

#include "multi/TMultiForm.h"
#include "platform/Charset.h"
#include "platform/Path.h"
#include "settings/CIni.h"
#include "ui/look/DesktopLook.h"

namespace {

const char* LineEndName(LineEnd line_end) {
  switch (line_end) {
    case LF:
      return "LF";
    case CR:
      return "CR";
    case CRCRLF:
      return "CRCRLF";
    default:
      return "CRLF";
  }
}

const char* YesNo(bool on) { return on ? "YES" : "NO"; }
const char* OnOff(bool on) { return on ? "ON" : "OFF"; }

// Shows lines (run's character set) with the caret at the start and nothing selected.
void Fill(QTextEdit* memo, const std::vector<std::string>& lines, const Charset& charset) {
  QStringList texts;
  for (const std::string& line : lines) texts << QString::fromStdString(charset.ToUtf8(line));
  memo->setPlainText(texts.join('\n'));
  desktoplook::SpaceMemoLines(memo);
  memo->moveCursor(QTextCursor::Start);
}

}  // namespace

void TMultiForm::TabSheet4Show() {
  Edit2->setText(QString::fromStdString(settings_.charset().ToUtf8(ini_path_)));
  FillSettingsView();
  PageControl1->setFocus();
}

void TMultiForm::FillSettingsView() {
  const CIni& ini = settings_;
  // The character set (CHARSET) stands above the [Format] column, right-aligned with it.
  Label14->setText(ini.charset().Name());
  Label14->adjustSize();
  const int format_right = Memo2->geometry().right();
  Label14->move(format_right + 1 - Label14->width(), Label9->y());
  Memo1->clear();
  Memo2->clear();
  Memo3->clear();
  using std::to_string;

  Fill(Memo1,
       {
           std::string("IFSAME=") + (ini.KeepBackup ? "BACKUP" : "NOBACKUP"),
           "INBUF=" + to_string(ini.InBufKB),
           "OUTBUF=" + to_string(ini.OutBufKB),
           "DICT_ENTRY=" + to_string(ini.DictEntries),
           "MODE=" + to_string(ini.Mode),
           std::string("COUNTLIST=") + YesNo(ini.CountList),
           std::string("NOZERO_DICTOUT=") + YesNo(ini.NoZeroDictOut),
       },
       settings_.charset());

  std::string dict_comment =
      ini.NoDictComment
          ? std::string("NONE")
          : std::string(ini.DictComment, static_cast<std::size_t>(ini.DictCommentLength));
  std::string delimiter =
      ini.DictDelimiter == '\t' ? std::string("\\t") : std::string(1, ini.DictDelimiter);
  std::string in_comment;
  if (ini.InCommentKind == NoMarker) {
    in_comment = "NONE";
  } else {
    if (ini.InCommentKind == OnlyMarked) in_comment = "^";
    in_comment.append(ini.InComment, static_cast<std::size_t>(ini.InCommentLength));
  }
  Fill(Memo2,
       {
           std::string("DICT_LF=") + LineEndName(ini.DictLineEnd),
           "DICT_CMNT=" + dict_comment,
           "DICT_DLMT=" + delimiter,
           std::string("DICT_ALLOW_DEL=") + YesNo(ini.DictAllowDelete),
           std::string("IN_LF=") + LineEndName(ini.InLineEnd),
           "IN_CMNT=" + in_comment,
           std::string("CUT_EMPTYLINE=") + YesNo(ini.CutEmptyLine),
           std::string("IGNORE_CASE=") + (ini.IgnoreCase ? "TRUE" : "FALSE"),
       },
       settings_.charset());

  Fill(
      Memo3,
      {
          std::string("ERROR=") + OnOff(ini.ShowErrors),
          std::string("END=") + OnOff(ini.ShowEnd),
          std::string("PROGRESS=") + OnOff(ini.ShowProgress),
          "SHOWCOUNT=" + (ini.ShowCount ? to_string(ini.ShowCountBytes / 1024) : std::string("-1")),
      },
      settings_.charset());
}

void TMultiForm::Button16Click() {
  const Charset& before = settings_.charset();
  const bool loaded = settings_.Load(ini_path_);
  // A reload that changed CHARSET names the settings file, the lists' entries and the
  // edit boxes' texts in the new set.
  const Charset& now = settings_.charset();
  if (&now != &before) {
    ini_path_ = now.FromUtf8(before.ToUtf8(ini_path_));
    TellListsTheCharset();
  }
  if (loaded) {
    if (&now != &before) Edit2->setText(QString::fromStdString(now.ToUtf8(ini_path_)));
    FillSettingsView();
    UpdateCaption();
  } else {
    ReportDialogError(DialogError::kSettingsInvalid, "");
  }
}

void TMultiForm::Label7DblClick() {
  std::string path = settings_.charset().FromUtf8(Edit2->text().toStdString());
  if (path.empty() || !path::IsAsciiWord(path::Extension(path), ".INI")) return;
  ShellOpen(path);
}
