// The multi-file dialog (object name MultiForm): the input and dictionary lists, the output
// page with the run check, and the page of the settings in force. Start-up shows it modally
// when the folder Multi exists beside the program and Multi/autoexec.lst does not.
//
// It closes with kModalOk only from Button3 "実行" after every check of the run's plan
// (RunPlan) passed; the plan it was given then holds the run. Button4 "閉じる" and the
// window's close command give kModalCancel.
//
// Messages go through the run's reporter (ReportDialogError), so they follow ERROR; file
// boxes, the folder box and opening files go through a DesktopShell.
//
// The handlers are spread over files by page: TMultiForm.cpp (the frame and its controls),
// TMultiFormLists.cpp (the two list pages), TMultiFormListFile.cpp (list files),
// TMultiFormOutput.cpp (output page and run check), TMultiFormSettings.cpp (settings page).
#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "app/ListFile.h"
#include "app/RunPlan.h"
#include "multi/DesktopShell.h"

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QTextEdit;
class QWidget;
class CIni;
class CMsg;
class TListBoxD;

/// The dialog's messages, numbered by their codes. Codes 1, 2 and 5 put a text in front of
/// their message (a file box, a list file, a list file's section, or "[ShellExecute] " and
/// a path); codes 14 to 17 name a file within theirs.
enum class DialogError {
  kCannotOpen = 1,            // text + " が開けません"
  kCannotRead = 2,            // text + " が読み込めません"
  kTooManyFiles = 3,          // the file box was given more files than it can return
  kInvalidFileName = 4,       // the file box refused a name
  kCannotWrite = 5,           // text + " が書き込めません"
  kSettingsInvalid = 6,       // the reloaded settings file failed its checks
  kNoInput = 7,               // the run: no input file
  kNoDictionary = 8,          // the run: no dictionary file
  kNoOutputFolder = 9,        // the run: no output folder
  kCountListDictionary = 10,  // the run: COUNTLIST with a dictionary named .cnt
  kBackupInput = 11,          // the run: in place with backup, and an input named .bak
  kNewDictionary = 12,        // the run: NOZERO_DICTOUT with a dictionary named .new
  kForbiddenCharacter = 13,   // the run: a character that folder and file names must not hold
  // The run's files clash; the text is the name of the file that would be overwritten.
  kOutputIsRead = 14,        // an output or backup is another input or a dictionary
  kSharedOutput = 15,        // two outputs or backups are one file
  kCountListIsRunFile = 16,  // a count list or new dictionary is an input, output or dictionary
  kSharedCountList = 17,     // two dictionaries' count lists are one file
};

class TMultiForm : public QDialog {
  Q_OBJECT

 public:
  /// plan is filled when the run starts; settings fill the lists and the output page at
  /// creation, show on the settings page and are reloaded from ini_path (run's character set) by
  /// its button; messages go through msg. None is owned; all must outlive the dialog. shell null
  /// means the desktop's own.
  TMultiForm(RunPlan& plan, CIni& settings, CMsg& msg, std::string ini_path,
             QWidget* parent = nullptr, DesktopShell* shell = nullptr);
  ~TMultiForm() override;

  /// Shows the message of code as an error through the reporter; text (UTF-8) is the part
  /// that kCannotOpen, kCannotRead and kCannotWrite put in front of their message.
  void ReportDialogError(DialogError code, const std::string& text);
  /// Caption "[Xamo M<Mode>]  複数ファイル指定".
  void UpdateCaption();
  /// Puts a text (run's character set) into an edit box whole, even beyond the box's typing limit.
  void SetEditText(QLineEdit* edit, const std::string& text);
  /// An edit box's text in the run's character set.
  std::string EditText(const QLineEdit* edit) const;

  // The list pages. sender is the pressed button: Button5 to Button9 act on ListBoxD1,
  // Button10 to Button14 on ListBoxD2.
  void Button5Click(QObject* sender);  // add
  void Button6Click(QObject* sender);  // remove
  void Button7Click(QObject* sender);  // clear
  void Button8Click(QObject* sender);  // up
  void Button9Click(QObject* sender);  // down
  void AddFiles(TListBoxD* list);
  void RemoveSelected(TListBoxD* list);
  void MoveSelectedUp(TListBoxD* list);
  void MoveSelectedDown(TListBoxD* list);
  void OpenSelected(TListBoxD* list);
  /// Opens path with its associated program; message 1 when that fails.
  void ShellOpen(const std::string& path);
  /// A context-menu request at pos (list's viewport coordinates): PopupMenu1 pops up for
  /// the list only when one of its entries is selected.
  void ListBoxContextPopup(TListBoxD* list, const QPoint& pos);
  void ListBoxD1DropFile(QObject* sender);
  void ListBoxD2DropFile(QObject* sender);
  /// The counters Label3 and Label4 from the lists' entry counts.
  void RefreshCounters();

  // List files.
  void Button1Click();  // save box, then SaveList
  void Button2Click();  // open box, then LoadList
  void SaveList(const std::string& path);
  void LoadList(const std::string& path);

  // The output page.
  void ApplyInPlaceState();
  void BrowseOutputFolder();
  /// The run check: fills a plan from the dialog and checks it; when every check passed the
  /// plan becomes the run's and the dialog closes with kModalOk.
  void Button3Click();

  // The settings page.
  void TabSheet4Show();
  void FillSettingsView();
  void Button16Click();  // reload
  void Label7DblClick();

  // Controls, named as the dialog names them (also their objectName).
  QTabWidget* PageControl1;
  QWidget* TabSheet1;
  QWidget* TabSheet2;
  QWidget* TabSheet3;
  QWidget* TabSheet4;
  TListBoxD* ListBoxD1;
  TListBoxD* ListBoxD2;
  QPushButton* Button1;
  QPushButton* Button2;
  QPushButton* Button3;
  QPushButton* Button4;
  QPushButton* Button5;
  QPushButton* Button6;
  QPushButton* Button7;
  QPushButton* Button8;
  QPushButton* Button9;
  QPushButton* Button10;
  QPushButton* Button11;
  QPushButton* Button12;
  QPushButton* Button13;
  QPushButton* Button14;
  QPushButton* Button15;
  QPushButton* Button16;
  QLabel* Label1;
  QLabel* Label2;
  QLabel* Label3;
  QLabel* Label4;
  QLabel* Label5;
  QLabel* Label6;
  QLabel* Label7;
  QLabel* Label8;
  QLabel* Label9;
  QLabel* Label10;
  QLabel* Label11;
  QLabel* Label13;
  QLabel* Label14;  // the run's character set, beside [Format]
  QLineEdit* Edit1;
  QLineEdit* Edit2;
  QLineEdit* Edit3;
  QLineEdit* Edit4;
  QLineEdit* Edit5;
  QCheckBox* CheckBox1;
  QCheckBox* CheckBox2;
  QCheckBox* CheckBox3;
  QGroupBox* GroupBox1;
  QTextEdit* Memo1;
  QTextEdit* Memo2;
  QTextEdit* Memo3;
  QWidget* Panel1;
  QMenu* PopupMenu1;
  QAction* Open1;
  QAction* N1;
  QAction* X1;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  /// Escape does nothing: the dialog has no cancel button.
  void keyPressEvent(QKeyEvent* event) override;
  /// The window's close command is Button4's cancel.
  void reject() override;

 private:
  void BuildListPage(QWidget* page, TListBoxD* list, int first_button);
  void BuildOutputPage();
  void BuildSettingsPage();
  void BuildBottomRow();
  void FormCreate();
  void PageShown(int index);
  /// The list a list button acts on.
  TListBoxD* ListOf(QObject* button) const;
  /// Replaces a list box's entries by the names of a list file, and refreshes the counters;
  /// false when the section cannot be read.
  bool LoadNames(const ListFile& file, ListFile::Names names, TListBoxD* list);
  /// True when the key was the list's Delete or Enter and has been handled.
  bool ListBoxKeyDown(TListBoxD* list, int key);
  /// The desktop's shell for names of the run's character set, or the one handed in.
  DesktopShell& Shell();
  /// The list boxes take names of the run's character set.
  void TellListsTheCharset();
  /// Shows the dialog's message for a refusal of the run's plan.
  /// clash_name (run's character set) names the file of a clash.
  void ReportRefusal(RunPlan::Refusal refusal, const std::string& clash_name);

  RunPlan& plan_;
  CIni& settings_;
  CMsg& msg_;
  std::string ini_path_;  // named again when a reload changes the character set
  /// The folder the folder box starts in.
  std::string browse_start_;
  DesktopShell* shell_;  // handed in; null: the desktop's
  int popup_tag_ = 0;    // which list opened PopupMenu1: 1, 2, or 0 for none
};
