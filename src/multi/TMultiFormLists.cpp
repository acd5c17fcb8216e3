// The multi-file dialog's two list pages: adding by file box, removing, clearing, moving,
// opening entries, the context menu and the counters.
// Tested by tests/gui/TMultiFormTest.cpp.
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <utility>

#include "multi/TListBoxD.h"
#include "multi/TMultiForm.h"
#include "platform/Charset.h"
#include "settings/CIni.h"

// Button10 to Button14 send their clicks for the second list; any other sender, or none, gets
// ListBoxD1.
TListBoxD* TMultiForm::ListOf(QObject* button) const {
  static const char* const kSecondList[] = {"Button10", "Button11", "Button12", "Button13",
                                            "Button14"};
  for (const char* name : kSecondList) {
    if (button != nullptr && button->objectName() == QLatin1String(name)) return ListBoxD2;
  }
  return ListBoxD1;
}

void TMultiForm::Button5Click(QObject* sender) { AddFiles(ListOf(sender)); }

// An empty list is left alone, so RemoveSelected never runs on zero entries from this button.
void TMultiForm::Button6Click(QObject* sender) {
  TListBoxD* list = ListOf(sender);
  if (list->Count() > 0) RemoveSelected(list);
}

void TMultiForm::Button7Click(QObject* sender) {
  ListOf(sender)->clear();
  RefreshCounters();
}

void TMultiForm::Button8Click(QObject* sender) { MoveSelectedUp(ListOf(sender)); }

void TMultiForm::Button9Click(QObject* sender) { MoveSelectedDown(ListOf(sender)); }

// Label3 counts ListBoxD1 and Label4 counts ListBoxD2; every change to a list's length calls this
// afterwards.
void TMultiForm::RefreshCounters() {
  Label3->setText(QString::number(ListBoxD1->Count()));
  Label4->setText(QString::number(ListBoxD2->Count()));
}

void TMultiForm::AddFiles(TListBoxD* list) {
  DesktopShell::FileBoxResult box = Shell().OpenFiles(
      this, {{"すべて(*.*)", "*.*"}, {"テキスト(*.txt)", "*.txt"}}, /*multiple=*/true);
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
  // The picked files are sorted with the settings' character set before the list takes them.
  TListBoxD::SortNames(&box.files, settings_.charset());
  list->AddNew(box.files);
  RefreshCounters();
  list->setFocus();
}

void TMultiForm::RemoveSelected(TListBoxD* list) {
  // Painting is off while rows go, so the view redraws once at the end.
  list->setUpdatesEnabled(false);
  // From the end, one run of selected entries at a time.
  std::vector<bool> selected = list->Selection();
  // The selection is read once and rows are removed from the end, so indices still to be checked
  // keep their places. Each run of adjacent selected rows goes in one removeRows call. Example:
  // selection F,T,T,F,T removes row 4 alone, then rows 1-2 together.
  for (int end = list->Count(); end > 0;) {
    if (!selected[static_cast<std::size_t>(end - 1)]) {
      --end;
      continue;
    }
    int start = end - 1;
    while (start > 0 && selected[static_cast<std::size_t>(start - 1)]) --start;
    list->model()->removeRows(start, end - start);
    end = start;
  }
  list->setUpdatesEnabled(true);
  RefreshCounters();
  list->setFocus();
}

// An exchange of two entries leaves both places unselected; the place the selected entry
// moved to is then selected again. So a run of selected entries moves one place and stays
// selected, and the entry it passed ends up below (or above) it, unselected.
void TMultiForm::MoveSelectedUp(TListBoxD* list) {
  std::vector<bool> selected = list->Selection();
  // Nothing moves when there are fewer than two entries or the first is selected, since the top
  // run has no place above it. Example: texts a,b,c with b,c selected become b,c,a with the first
  // two selected.
  if (selected.size() < 2 || selected.front()) return;
  std::vector<std::string> texts = list->Entries();
  for (std::size_t i = 1; i < texts.size(); ++i) {
    if (!selected[i]) continue;
    std::swap(texts[i], texts[i - 1]);
    selected[i] = false;
    selected[i - 1] = true;
  }
  list->SetEntriesAndSelection(texts, selected);
}

void TMultiForm::MoveSelectedDown(TListBoxD* list) {
  std::vector<bool> selected = list->Selection();
  if (selected.size() < 2 || selected.back()) return;
  std::vector<std::string> texts = list->Entries();
  // Walks from the second to last entry down to the first, the mirror of MoveSelectedUp, so a run
  // moves as one block.
  for (std::size_t i = texts.size() - 1; i-- > 0;) {
    if (!selected[i]) continue;
    std::swap(texts[i], texts[i + 1]);
    selected[i] = false;
    selected[i + 1] = true;
  }
  list->SetEntriesAndSelection(texts, selected);
}

// Each selected entry is opened in list order; a failed open reports and the rest are still tried.
void TMultiForm::OpenSelected(TListBoxD* list) {
  std::vector<bool> selected = list->Selection();
  for (int i = 0; i < list->Count(); ++i) {
    if (selected[static_cast<std::size_t>(i)]) ShellOpen(list->Entry(i));
  }
}

void TMultiForm::ShellOpen(const std::string& path) {
  // The path is converted to UTF-8 with the settings' character set only for the message.
  if (!Shell().OpenWithAssociatedProgram(path)) {
    ReportDialogError(DialogError::kCannotOpen,
                      "[ShellExecute] " + settings_.charset().ToUtf8(path));
  }
}

// True means the key was handled; Delete with nothing selected returns false so the key goes on.
bool TMultiForm::ListBoxKeyDown(TListBoxD* list, int key) {
  if (key == Qt::Key_Delete) {
    if (!list->selectionModel()->hasSelection()) return false;
    RemoveSelected(list);
    return true;
  }
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    OpenSelected(list);
    return true;
  }
  return false;
}

void TMultiForm::ListBoxContextPopup(TListBoxD* list, const QPoint& pos) {
  if (!list->selectionModel()->hasSelection()) return;
  // Records which list the menu is for (1 or 2) before it is shown.
  popup_tag_ = list == ListBoxD1 ? 1 : 2;
  PopupMenu1->popup(list->viewport()->mapToGlobal(pos));
}

// Dropped files are added by the list itself; the dialog only updates the counts.
void TMultiForm::ListBoxD1DropFile(QObject*) { RefreshCounters(); }

void TMultiForm::ListBoxD2DropFile(QObject*) { RefreshCounters(); }
